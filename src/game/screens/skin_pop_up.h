#pragma once
// The skin shop: one button per ground skin; the player pays for a random locked skin,
// watches a highlight hop over the locked skins, and gets the last one unlocked and
// selected. Unlocked skins are selected by tapping them; in the ads layout a second
// button grants currency.
// Responsible for: the open and rewarded buttons and the price, the purchase (charged,
// unlocked, selected and saved at once) with its highlight routine that only shows the
// skin already bought, showing that result when the shop closes mid-animation, and the
// selected marker.
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/data/type_description.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/flow/content_base.h"

class SkinButtonBehaviour;

class SkinPopUp : public ContentBase {
public:
    static constexpr int kMoveCount = 10;                // hops of the highlight
    static constexpr float kFirstHopSeconds = 0.3f;      // rest on the first hop
    static constexpr float kHopSlowdownSeconds = 0.05f;  // each later hop rests this much longer

    static void Describe(engine::Describer<SkinPopUp>& d);

    // Click of the open button: draws a random locked skin, then charges the random-skin
    // price, unlocks and selects that skin and saves the store, all before the highlight
    // starts. With no locked skin left, or less currency than the price, it charges nothing
    // and changes nothing; during a running purchase it is ignored.
    void OpenRandomSkin();
    // Click of the rewarded button: adds the reward to the currency at once (held at the
    // 32-bit maximum instead of wrapping) and saves the store.
    void GetReward();
    void CloseElement();  // click of the close button: closes the shop through the canvas controller

    bool IsOpenSkinAnimationPlaying() const { return _isOpenSkinAnimationPlaying; }
    int CurrentSelectedIndex() const { return _currentSelectedIndex; }
    const std::vector<engine::Ref<SkinButtonBehaviour>>& Skins() const { return _skins; }
    engine::Button* OpenSkinButton() const { return _openSkinButton.Get(); }
    engine::Button* RewardedSkinButton() const { return _rewardedSkinButton.Get(); }
    engine::Label* PriceText() const { return _priceText.Get(); }
    int LockedSkinCount() const;  // buttons whose skin is not among the unlocked items

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnAppQuitting() override;  // a purchase still animating shows its result

private:
    void Initialize();
    void CheckButtons();
    // The skins the highlight rests on, kMoveCount of them, ending on `chosen`.
    static std::vector<SkinButtonBehaviour*> HopsEndingOn(
        const std::vector<SkinButtonBehaviour*>& availableSkins, SkinButtonBehaviour& chosen);
    engine::Routine OpenAnimationRoutine(std::vector<SkinButtonBehaviour*> hops);
    // Ends a purchase on screen: the bought skin opens, is marked and announced as selected.
    void RevealChosenSkin();
    std::vector<SkinButtonBehaviour*> ShuffledLockedSkins() const;
    void OnSkinButtonSelected(int index);
    void OnCurrencyChanged();
    void RegisterEvents();
    void UnregisterEvents();
    SkinButtonBehaviour* SkinAt(int index) const;  // the button of skin `index`, or nullptr

    int _rewardCurrencyAmount = 0;
    std::vector<engine::Ref<SkinButtonBehaviour>> _skins;
    engine::Ref<engine::Button> _openSkinButton;
    engine::Ref<engine::Button> _rewardedSkinButton;
    engine::Ref<engine::Label> _priceText;
    int _currentSelectedIndex = 1;
    bool _isOpenSkinAnimationPlaying = false;
    int _pricePaid = 0;                            // of the purchase running
    engine::Ref<SkinButtonBehaviour> _chosenSkin;  // bought and stored, shown at the end of the highlight
};
