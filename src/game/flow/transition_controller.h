#pragma once
// The full-screen fade that hides a level change: it covers the screen, runs the
// caller's work while everything is hidden, then clears, blocking pointer input for
// the whole time so no button or drag reaches the game underneath.
#include <functional>

#include "engine/core/ref.h"
#include "engine/data/type_description.h"
#include "engine/ui/ui_group.h"
#include "game/flow/singleton.h"

class TransitionController : public Singleton<TransitionController> {
public:
    // Fades the overlay in (_defaultOpenTime), runs `onCompleted` (may be empty) while it is
    // opaque, waits _defaultDelayTime, fades out (_defaultCloseTime); input is blocked from
    // this call until the fade out ends. All on game time. Calls made meanwhile run alongside.
    void PlayTransition(std::function<void()> onCompleted);

    static void Describe(engine::Describer<TransitionController>& d) {
        d.Field("_canvasGroup", &TransitionController::_canvasGroup)
            .Field("_defaultOpenTime", &TransitionController::_defaultOpenTime)
            .Field("_defaultCloseTime", &TransitionController::_defaultCloseTime)
            .Field("_defaultDelayTime", &TransitionController::_defaultDelayTime);
    }

private:
    void FadeBack();

    engine::Ref<engine::UiGroup> _canvasGroup;  // the overlay covering the whole UI
    float _defaultOpenTime = 0.8f;              // seconds to opaque
    float _defaultCloseTime = 0.6f;             // seconds back to transparent
    float _defaultDelayTime = 0.5f;             // seconds held opaque after the callback
};
