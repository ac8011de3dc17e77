#pragma once
// A level root that greets the player: as soon as the level is built it shows the tap
// hint "Tap to Start", which the first press dismisses. Otherwise a plain level.
#include "game/flow/level_base.h"

class LevelName : public LevelBase {
public:
    static constexpr const char* kStartText = "Tap to Start";
    static constexpr float kStartHintSpeed = 3.0f;  // pulses three times faster than a plain tap hint

protected:
    void OnCreated() override;  // plays the start hint through the tutorial controller
};
