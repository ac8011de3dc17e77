#pragma once
// The drag hint: the hand hops along three anchor points and back, tracing a wave,
// until the player drags.
#include <glm/glm.hpp>
#include <vector>

#include "game/tutorial/tutorial_base.h"

class DragTutorial : public TutorialBase {
public:
    static constexpr int kHopCount = 4;  // hops of one pass: out over points 1 and 2, back over 1 to 0

    static void Describe(engine::Describer<DragTutorial>& d) {
        d.Base<TutorialBase>()
            .Field("_dragDuration", &DragTutorial::_dragDuration)
            .Field("_jumpPoints", &DragTutorial::_jumpPoints)
            .Field("_jumpPower", &DragTutorial::_jumpPower);
    }

    // Hops the hand 0 -> 1 -> 2 -> 1 -> 0, arcs alternately rising and dipping by _jumpPower,
    // each hop _dragDuration / speed seconds, forever; with autoClose the next drag movement
    // dismisses the hint.
    void PlayAnimation(Callback onCompleted, bool autoClose, float speed) override;
    TutorialType Type() const override { return TutorialType::Drag; }
    float DragDuration() const { return _dragDuration; }
    float JumpPower() const { return _jumpPower; }
    glm::vec3 InitialPosition() const { return _initialPosition; }

protected:
    void OnCreated() override;  // takes point 0 as the starting state

private:
    float _dragDuration = 2.0f;                            // seconds of each hop at speed 1
    std::vector<engine::Ref<engine::UiRect>> _jumpPoints;  // the first three are used
    float _jumpPower = 0.0f;                               // height of each hop's arc, hand's local units
    glm::vec3 _initialPosition{0.0f};
};
