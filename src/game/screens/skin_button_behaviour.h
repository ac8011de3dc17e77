#pragma once
// One skin's button in the skin shop: shows the skin locked, unlocked, selected or under
// the opening highlight, and selects its skin when tapped. Selecting stores the index and
// announces it, so the ground of the level takes the skin's texture. A skin just bought
// flashes a burst of rays behind its face and pops.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/data/type_description.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_group.h"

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
    // The reveal of a skin just unlocked: the burst grows from behind the face and fades out over
    // kBurstSeconds while the button pops. Without a burst object only the pop plays.
    void PlayRevealBurst();

    static constexpr float kBurstSeconds = 0.8f;
    static constexpr float kBurstStartScale = 0.4f;
    static constexpr float kBurstEndScale = 1.3f;
    static constexpr float kPopPunch = 0.22f;  // the button's scale overshoots by this share
    static constexpr float kPopSeconds = 0.45f;

    int Index() const { return _index; }  // this button's skin index, from 1
    bool IsUnlocked() const { return _isUnlocked; }
    engine::Button* GetButton() const { return _button.Get(); }
    engine::SceneObject* FocusContainer() const { return _focusContainer.Get(); }
    engine::SceneObject* SelectedContainer() const { return _selectedContainer.Get(); }
    engine::SceneObject* LockContainer() const { return _lockContainer.Get(); }
    engine::SceneObject* UnlockContainer() const { return _unlockContainer.Get(); }
    engine::UiGroup* RevealBurst() const { return _revealBurst.Get(); }

protected:
    void OnDisabled() override;

private:
    void ToggleInteractable(bool state);
    void AddListeners();
    void RemoveListeners();
    void HideRevealBurst();  // ends a reveal still playing, as the shop opens again

    int _index = 1;
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::SceneObject> _unlockContainer;
    engine::Ref<engine::SceneObject> _lockContainer;
    engine::Ref<engine::SceneObject> _selectedContainer;
    engine::Ref<engine::SceneObject> _focusContainer;
    engine::Ref<engine::UiGroup> _revealBurst;  // optional: an image of rays behind the face
    bool _isUnlocked = false;
};
