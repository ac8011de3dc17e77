/*
 * Delays a secondary button in three steps: hide the group, wait, then activate the button and
 * fade the group in. Input is enabled only when the fade ends.
 */
#include "game/screens/secondary_button_reveal.h"

#include "engine/tween/tween.h"

void SecondaryButtonReveal::Schedule(engine::Ref<engine::SceneObject> buttonObject,
                                     engine::Ref<engine::UiGroup> group) {
    if (engine::UiGroup* g = group.Get()) {
        g->SetAlpha(0.0f);
        g->SetInteractable(false);
    }
    engine::SceneObject* anchor = buttonObject.Get();
    // Either object can supply the world for the timer, so a missing button still lets the group
    // fade in.
    if (!anchor && group.Get()) anchor = &group.Get()->Object();
    if (!anchor) return;  // nothing is left to reveal
    engine::Tween::DelayedCall(anchor->GetWorld(), kDelaySeconds, [buttonObject, group] {
        if (engine::SceneObject* object = buttonObject.Get()) object->SetActive(true);
        engine::UiGroup* g = group.Get();
        // Without a group the button simply appears, with no fade.
        if (!g) return;
        engine::Tween::Fade(*g, 1.0f, kFadeSeconds).SetEase(engine::Ease::Linear).OnDone([group] {
            if (engine::UiGroup* faded = group.Get()) faded->SetInteractable(true);
        });
    });
}
