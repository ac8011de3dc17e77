#include "game/flow/transition_controller.h"

#include <iostream>

#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"

void TransitionController::PlayTransition(std::function<void()> onCompleted) {
    engine::UiGroup* group = _canvasGroup.Get();
    if (!group) {
        // Without an overlay the work is still done; the level change is merely visible.
        std::cerr << Object().Path() << ": TransitionController._canvasGroup is not set\n";
        if (onCompleted) onCompleted();
        return;
    }
    group->SetBlocksPointer(true);
    engine::Ref<TransitionController> self(this);
    engine::Tween::Fade(*group, 1.0f, _defaultOpenTime).OnDone([self, onCompleted = std::move(onCompleted)] {
        if (onCompleted) onCompleted();
        // The callback runs to its end first, so what it builds is in place before the clearing.
        if (self) self->FadeBack();
    });
}

void TransitionController::FadeBack() {
    engine::UiGroup* group = _canvasGroup.Get();
    if (!group) return;
    engine::Ref<engine::UiGroup> target(group);
    engine::Tween::Fade(*group, 0.0f, _defaultCloseTime).SetDelay(_defaultDelayTime).OnDone([target] {
        if (target) target->SetBlocksPointer(false);
    });
}
