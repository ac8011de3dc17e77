/*
 * Drives one skin button from stored game data. Initialize rebuilds its whole look and its click
 * listener, and has to run again after a disable, which clears the listener. A click stores the
 * selection and raises an event; the marker is not moved here but by the pop-up listening to that
 * event, which calls ToggleSelected on the old and the new button.
 */
#include "game/screens/skin_button_behaviour.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/data/event_log.h"
#include "engine/tween/tween.h"
#include "game/core/game_data.h"

namespace {

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}

}  // namespace

// _isUnlocked is left out because Initialize derives it from the unlocked items.
void SkinButtonBehaviour::Describe(engine::Describer<SkinButtonBehaviour>& d) {
    d.Field("_index", &SkinButtonBehaviour::_index)
        .Field("_button", &SkinButtonBehaviour::_button)
        .Field("_unlockContainer", &SkinButtonBehaviour::_unlockContainer)
        .Field("_lockContainer", &SkinButtonBehaviour::_lockContainer)
        .Field("_selectedContainer", &SkinButtonBehaviour::_selectedContainer)
        .Field("_focusContainer", &SkinButtonBehaviour::_focusContainer)
        .Field("_revealBurst", &SkinButtonBehaviour::_revealBurst);
}

void SkinButtonBehaviour::Initialize() {
    AddListeners();
    HideRevealBurst();
    ToggleFocus(false);
    ToggleLock(!GameData::UnlockedItems().Contains(_index));
    ToggleSelected(GameData::SelectedShopItemIndex() == _index);
}

// Face, clickability and _isUnlocked change together here. The pop-up draws from buttons whose
// _isUnlocked is false, so changing only the containers would leave a visibly open skin in the
// draw.
void SkinButtonBehaviour::ToggleLock(bool state) {
    SetActive(_unlockContainer, !state);
    SetActive(_lockContainer, state);
    ToggleInteractable(!state);
    _isUnlocked = !state;
}

void SkinButtonBehaviour::ToggleFocus(bool state) {
    SetActive(_focusContainer, state);
}

void SkinButtonBehaviour::ToggleSelected(bool state) {
    SetActive(_selectedContainer, state);
}

void SkinButtonBehaviour::ToggleInteractable(bool state) {
    if (engine::Button* button = _button.Get()) button->SetInteractable(state);
}

void SkinButtonBehaviour::OnButtonClick() {
    GameData::SetSelectedShopItemIndex(_index);
    // Stored before the event is raised, so a listener that reads GameData already finds the new
    // index.
    engine::EventLog::Write("skin_selected", {{"index", _index}});
    if (SkinButtonSelected.HasListeners()) SkinButtonSelected.Raise(_index);
}

void SkinButtonBehaviour::PlayRevealBurst() {
    if (engine::UiGroup* burst = _revealBurst.Get()) {
        engine::SceneObject& object = burst->Object();
        // Ends an earlier burst first, so its fade cannot go on working against this one.
        engine::Tween::KillTweensOf(object);
        object.SetActive(true);
        burst->SetAlpha(1.0f);
        engine::Transform& transform = object.GetTransform();
        transform.SetLocalScale(glm::vec3(kBurstStartScale));
        engine::Tween::Scale(transform, kBurstEndScale, kBurstSeconds).SetEase(engine::Ease::OutCubic);
        engine::Ref<engine::UiGroup> ref(burst);
        // The two eases keep the rays bright while they spread: after 0.4 of the 0.8 seconds the
        // scale is about 1.19 and the alpha still 0.75. The callback holds a Ref, since the burst
        // may be gone when the fade ends.
        engine::Tween::Fade(*burst, 0.0f, kBurstSeconds).SetEase(engine::Ease::InQuad).OnDone([ref] {
            if (engine::UiGroup* faded = ref.Get()) faded->Object().SetActive(false);
        });
    }
    if (engine::Button* button = _button.Get()) {
        engine::Transform& transform = button->Object().GetTransform();
        engine::Tween::KillTweensOf(transform);
        // Back to full size before the punch, or a pop cut short would leave its odd scale as the
        // new resting size.
        transform.SetLocalScale(glm::vec3(1.0f));
        engine::Tween::PunchScale(transform, glm::vec3(kPopPunch), kPopSeconds, 6, 0.6f);
    }
}

// Restores the resting state that PlayRevealBurst disturbs: burst hidden, button at scale 1.
// Killing the tweens alone would freeze the button mid-pop.
void SkinButtonBehaviour::HideRevealBurst() {
    if (engine::UiGroup* burst = _revealBurst.Get()) {
        engine::Tween::KillTweensOf(burst->Object());
        burst->Object().SetActive(false);
    }
    if (engine::Button* button = _button.Get()) {
        engine::Transform& transform = button->Object().GetTransform();
        engine::Tween::KillTweensOf(transform);
        transform.SetLocalScale(glm::vec3(1.0f));
    }
}

void SkinButtonBehaviour::OnDisabled() {
    RemoveListeners();
}

void SkinButtonBehaviour::AddListeners() {
    engine::Button* button = _button.Get();
    if (!button) return;
    // Every opening wires the button afresh, so a missed closing cannot double a tap.
    button->ClearListeners();
    // The listener holds a Ref instead of a bare this, so a click arriving after the component is
    // gone does nothing.
    engine::Ref<SkinButtonBehaviour> self(this);
    button->AddListener([self]() {
        if (SkinButtonBehaviour* skin = self.Get()) skin->OnButtonClick();
    });
}

void SkinButtonBehaviour::RemoveListeners() {
    if (engine::Button* button = _button.Get()) button->ClearListeners();
}
