#pragma once
// Registers the debug folder's component type (DebugOptionsLauncher) with the engine.
void RegisterDebugComponents();
