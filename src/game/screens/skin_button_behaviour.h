#pragma once
// One skin's button in the skin shop: shows the skin locked, unlocked, selected or under
// the opening highlight, and selects its skin when tapped. Selecting stores the index and
// announces it, so the ground of the level takes the skin's texture.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/data/type_description.h"
#include "engine/ui/button.h"

class SkinButtonBehaviour : public engine::Component {
public:
    // Raised with a skin index each time a skin is selected, by a tap or by being unlocked.
    static inline engine::Event<int> SkinButtonSelected;

    static void Describe(engine::Describer<SkinButtonBehaviour>& d);

    // Prepares the button on every opening of the shop: one click listener, no highlight,
    // the lock and selection from the stored data.
    void Initialize();
    // true: shows the lock face and blocks clicks; false: the unlocked face, clickable.
    void ToggleLock(bool state);
    void ToggleFocus(bool state);     // shows or hides the opening highlight
    void ToggleSelected(bool state);  // shows or hides the selected marker
    // Selects this skin: stores its index, then raises SkinButtonSelected with it.
    void OnButtonClick();

    int Index() const { return _index; }  // this button's skin index, from 1
    bool IsUnlocked() const { return _isUnlocked; }
    engine::Button* GetButton() const { return _button.Get(); }
    engine::SceneObject* FocusContainer() const { return _focusContainer.Get(); }
    engine::SceneObject* SelectedContainer() const { return _selectedContainer.Get(); }
    engine::SceneObject* LockContainer() const { return _lockContainer.Get(); }
    engine::SceneObject* UnlockContainer() const { return _unlockContainer.Get(); }

protected:
    void OnDisabled() override;

private:
    void ToggleInteractable(bool state);
    void AddListeners();
    void RemoveListeners();

    int _index = 1;
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::SceneObject> _unlockContainer;
    engine::Ref<engine::SceneObject> _lockContainer;
    engine::Ref<engine::SceneObject> _selectedContainer;
    engine::Ref<engine::SceneObject> _focusContainer;
    bool _isUnlocked = false;
};
