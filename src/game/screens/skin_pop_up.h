#pragma once
// The skin shop: one button per ground skin; the player pays for a random locked skin,
// watches a highlight hop over the locked skins, and gets the last one unlocked and
// selected. Unlocked skins are selected by tapping them; in the ads layout a second
// button grants currency.
// Responsible for: the open and rewarded buttons and the price, the purchase with its
// highlight routine, finishing a purchase when the shop closes mid-animation, and the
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

    // Click of the open button: pays the random-skin price and opens a random locked skin.
    // With no locked skin left, or less currency than the price, it charges nothing and
    // changes nothing; during a running purchase it is ignored.
    void OpenRandomSkin();
    void GetReward();     // click of the rewarded button: adds the reward to the currency at once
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
    void OnAppQuitting() override;  // a purchase still running is finished and stored

private:
    void Initialize();
    void CheckButtons();
    void OpenRandomSkinWithoutAnimation();
    engine::Routine OpenAnimationRoutine(std::vector<SkinButtonBehaviour*> availableSkins);
    void Unlock(SkinButtonBehaviour& skin);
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
};
