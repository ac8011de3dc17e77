#pragma once
// Registers the hand hints, their controller and the LevelName level root under the
// names scene files use.
void RegisterTutorialComponents();  // idempotent; call before loading a scene
