#pragma once
// Registers the game flow's component types (start-up, levels, fade, connection
// watcher, screen controller and the simple screens) under the names scene files use.
void RegisterFlowComponents();  // idempotent; call before loading a scene
