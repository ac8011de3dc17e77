#pragma once
// Placed once in the main scene: registers the game's debug options when the first frame
// starts, that is after the first scene has loaded.
#include "engine/core/component.h"

class DebugOptionsLauncher : public engine::Component {
protected:
    void OnStarted() override;  // DebugOptions::OnStartup(); a second launcher or scene adds nothing
};
