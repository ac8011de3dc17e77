/*
 * Loops the hand through four hops built from three anchor points. OnCreated stores point 0 as the
 * resting place, and PlayAnimation returns the hand there before it starts a new sequence. With
 * points missing the hint still appears, only without movement.
 */
#include "game/tutorial/drag_tutorial.h"

#include <iostream>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "game/gameplay/input_controller.h"

namespace {

bool HasThreePoints(const std::vector<engine::Ref<engine::UiRect>>& points) {
    return points.size() >= 3 && points[0] && points[1] && points[2];
}

}  // namespace

void DragTutorial::OnCreated() {
    if (!HasThreePoints(_jumpPoints)) {
        std::cerr << Object().Path()
                  << ": DragTutorial._jumpPoints needs three points; the hand will stand still\n";
    }
    if (!_jumpPoints.empty() && _jumpPoints[0]) _initialPosition = LocalPositionOf(*_jumpPoints[0]);
}

void DragTutorial::PlayAnimation(Callback onCompleted, bool autoClose, float speed) {
    speed = CheckedSpeed(speed);
    // Subscribed before the early returns below, so a hint without a hand or without enough points
    // can still be dismissed.
    if (autoClose) SubscribeDismissal(InputController::DeltaDragging, std::move(onCompleted));
    KillHandSequence();
    engine::UiRect* hand = _handImage.Get();
    if (!hand) return;
    engine::Transform& transform = hand->GetTransform();
    transform.SetLocalPosition(_initialPosition);
    if (!HasThreePoints(_jumpPoints)) return;
    // A duration of 2 at speed 2 makes each hop 1 second and the full pass 4 seconds.
    const float hopSeconds = _dragDuration / speed;
    const glm::vec3 first = LocalPositionOf(*_jumpPoints[0]);
    const glm::vec3 middle = LocalPositionOf(*_jumpPoints[1]);
    const glm::vec3 last = LocalPositionOf(*_jumpPoints[2]);
    auto hop = [&](glm::vec3 end, float power) {
        return engine::Tween::LocalJump(transform, end, power, 1, hopSeconds).SetEase(engine::Ease::Linear);
    };
    _handSequence = engine::Tween::NewSequence(GetWorld());
    // The last hop ends on point 0, where the first one begins, so restarting the loop shows no
    // jump.
    _handSequence.Append(hop(middle, _jumpPower))
        .Append(hop(last, -_jumpPower))
        .Append(hop(middle, _jumpPower))
        .Append(hop(first, -_jumpPower))
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Restart);
}
