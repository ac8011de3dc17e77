#pragma once
// The tap hint: the hand pulses (grows and shrinks) until the player presses anywhere.
#include <glm/glm.hpp>

#include "game/tutorial/tutorial_base.h"

class TapTutorial : public TutorialBase {
public:
    static constexpr glm::vec3 kPulseScale{1.16f, 1.16f, 1.0f};  // the hand's scale at the top of a pulse

    static void Describe(engine::Describer<TapTutorial>& d) {
        d.Base<TutorialBase>().Field("_tapDuration", &TapTutorial::_tapDuration);
    }

    // Pulses the hand from its creation scale, one grow or shrink per _tapDuration / speed
    // seconds; with autoClose the next pointer press dismisses the hint.
    void PlayAnimation(Callback onCompleted, bool autoClose, float speed) override;
    TutorialType Type() const override { return TutorialType::Tap; }
    float TapDuration() const { return _tapDuration; }
    glm::vec3 InitialScale() const { return _initialScale; }

protected:
    void OnCreated() override;  // takes the hand's scale as the starting state

private:
    float _tapDuration = 1.5f;  // seconds of one pulse at speed 1
    glm::vec3 _initialScale{1.0f};
};
