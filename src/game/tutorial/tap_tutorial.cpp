/*
 * Pulses the hand without end by a yoyo scale tween that starts from the scale read at creation.
 */
#include "game/tutorial/tap_tutorial.h"

#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "game/gameplay/input_controller.h"

void TapTutorial::OnCreated() {
    if (engine::UiRect* hand = _handImage.Get()) _initialScale = hand->GetTransform().LocalScale();
}

void TapTutorial::PlayAnimation(Callback onCompleted, bool autoClose, float speed) {
    speed = CheckedSpeed(speed);
    // Subscribed before the hand is looked up, so a hint without a hand picture can still be
    // dismissed.
    if (autoClose) SubscribeDismissal(InputController::PointerDown, std::move(onCompleted));
    KillHandSequence();
    engine::UiRect* hand = _handImage.Get();
    if (!hand) return;
    engine::Transform& transform = hand->GetTransform();
    // A replay in mid-pulse would otherwise start from the enlarged scale.
    transform.SetLocalScale(_initialScale);
    _handSequence = engine::Tween::NewSequence(GetWorld());
    _handSequence
        .Append(engine::Tween::Scale(transform, kPulseScale, _tapDuration / speed)
                    .SetEase(engine::Ease::InOutSine))
        .SetLoops(-1, engine::LoopType::Yoyo);
}
