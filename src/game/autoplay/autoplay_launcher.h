#pragma once
// Sits in the main scene and starts the autoplay bot when the run was started with
// --autoplay (with --levels N the game quits after N finished levels). A bot with no
// level to play would wait forever: when no level can be built, the run fails with the
// reason and exit code 1 instead.
#include <string>

#include "engine/core/component.h"

class AutoplayLauncher : public engine::Component {
protected:
    void OnStarted() override;  // after the scene's start-up, so the first level is on its way
    void OnDestroyed() override;

private:
    void OnNoLevelBuilt(const std::string& reason);

    bool _listening = false;
};
