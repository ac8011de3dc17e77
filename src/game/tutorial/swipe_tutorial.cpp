/*
 * Slides the hand between two anchor points, back and forth without end. OnCreated stores point 0
 * as the start, and PlayAnimation puts the hand there before building the new sequence.
 */
#include "game/tutorial/swipe_tutorial.h"

#include <iostream>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "game/gameplay/input_controller.h"

void SwipeTutorial::OnCreated() {
    if (_swipePoints.size() < 2 || !_swipePoints[0] || !_swipePoints[1]) {
        std::cerr << Object().Path()
                  << ": SwipeTutorial._swipePoints needs two points; the hand will stand still\n";
    }
    if (!_swipePoints.empty() && _swipePoints[0]) _initialPosition = LocalPositionOf(*_swipePoints[0]);
}

void SwipeTutorial::PlayAnimation(Callback onCompleted, bool autoClose, float speed) {
    speed = CheckedSpeed(speed);
    // Comes before the early returns, so the hint can be dismissed even when the hand does not
    // move.
    if (autoClose) SubscribeDismissal(InputController::DeltaDragging, std::move(onCompleted));
    KillHandSequence();
    engine::UiRect* hand = _handImage.Get();
    if (!hand) return;
    engine::Transform& transform = hand->GetTransform();
    transform.SetLocalPosition(_initialPosition);
    if (_swipePoints.size() < 2 || !_swipePoints[1]) return;
    const glm::vec3 end = LocalPositionOf(*_swipePoints[1]);
    _handSequence = engine::Tween::NewSequence(GetWorld());
    // Yoyo plays every second pass backwards, so the one move covers both ways: a duration of 1 at
    // speed 2 takes half a second out and half a second back.
    _handSequence
        .Append(
            engine::Tween::LocalMove(transform, end, _swipeDuration / speed).SetEase(engine::Ease::InOutSine))
        .SetLoops(-1, engine::LoopType::Yoyo);
}
