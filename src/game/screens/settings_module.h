#pragma once
// Registers the settings and no-internet pop-ups under the names scene files use, and
// the methods their buttons bind by name.
void RegisterSettingsComponents();  // idempotent; call before loading a scene
