#pragma once
// Sits in the main scene and starts the autoplay bot when the run was started with
// --autoplay (with --levels N the game quits after N finished levels).
#include "engine/core/component.h"

class AutoplayLauncher : public engine::Component {
protected:
    void OnStarted() override;  // after the scene's start-up, so the first level is on its way
};
