#include "game/screens/skin_button_behaviour.h"

#include "engine/core/scene_object.h"
#include "engine/data/event_log.h"
#include "game/core/game_data.h"

namespace {

void SetActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(active);
}

}  // namespace

void SkinButtonBehaviour::Describe(engine::Describer<SkinButtonBehaviour>& d) {
    d.Field("_index", &SkinButtonBehaviour::_index)
        .Field("_button", &SkinButtonBehaviour::_button)
        .Field("_unlockContainer", &SkinButtonBehaviour::_unlockContainer)
        .Field("_lockContainer", &SkinButtonBehaviour::_lockContainer)
        .Field("_selectedContainer", &SkinButtonBehaviour::_selectedContainer)
        .Field("_focusContainer", &SkinButtonBehaviour::_focusContainer);
}

void SkinButtonBehaviour::Initialize() {
    AddListeners();
    ToggleFocus(false);
    ToggleLock(!GameData::UnlockedItems().Contains(_index));
    ToggleSelected(GameData::SelectedShopItemIndex() == _index);
}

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
    engine::EventLog::Write("skin_selected", {{"index", _index}});
    if (SkinButtonSelected.HasListeners()) SkinButtonSelected.Raise(_index);
}

void SkinButtonBehaviour::OnDisabled() {
    RemoveListeners();
}

void SkinButtonBehaviour::AddListeners() {
    engine::Button* button = _button.Get();
    if (!button) return;
    // Every opening wires the button afresh, so a missed closing cannot double a tap.
    button->ClearListeners();
    engine::Ref<SkinButtonBehaviour> self(this);
    button->AddListener([self]() {
        if (SkinButtonBehaviour* skin = self.Get()) skin->OnButtonClick();
    });
}

void SkinButtonBehaviour::RemoveListeners() {
    if (engine::Button* button = _button.Get()) button->ClearListeners();
}
