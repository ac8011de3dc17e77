#pragma once
// The swipe hint: the hand slides to and fro between two anchor points until the
// player drags.
#include <glm/glm.hpp>
#include <vector>

#include "game/tutorial/tutorial_base.h"

class SwipeTutorial : public TutorialBase {
public:
    static void Describe(engine::Describer<SwipeTutorial>& d) {
        d.Base<TutorialBase>()
            .Field("_swipeDuration", &SwipeTutorial::_swipeDuration)
            .Field("_swipePoints", &SwipeTutorial::_swipePoints);
    }

    // Slides the hand from point 0 to point 1 and back, one way per _swipeDuration / speed
    // seconds; with autoClose the next drag movement dismisses the hint.
    void PlayAnimation(Callback onCompleted, bool autoClose, float speed) override;
    TutorialType Type() const override { return TutorialType::Swipe; }
    float SwipeDuration() const { return _swipeDuration; }
    glm::vec3 InitialPosition() const { return _initialPosition; }

protected:
    void OnCreated() override;  // takes point 0 as the starting state

private:
    float _swipeDuration = 2.0f;                            // seconds of one slide at speed 1
    std::vector<engine::Ref<engine::UiRect>> _swipePoints;  // the first two are used
    glm::vec3 _initialPosition{0.0f};
};
