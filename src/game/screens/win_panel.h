#pragma once
// The screen after a won level: shows the reward, pays it into the currency counter coin
// by coin and then starts the next level. In the ads layout a swinging needle offers the
// reward multiplied by 2, 4 or 8 beside a plain collect button revealed after a moment.
// Responsible for: the layout switch, the needle and its multiplier, the count-up of the
// multiplied reward, splitting a payout into coins, and advancing the stored level.
#include <functional>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_description.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_handle.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_rect.h"
#include "game/flow/content_base.h"

class WinPanel : public ContentBase {
public:
    // Prepares the buttons and the reward, shows the panel, then plays the confetti.
    void Open() override;
    void GetButtonPress();  // bound to both collect buttons: pays the base reward
    void
    RewardedGetButtonPress();  // bound to the multiplier button: counts up, then pays the multiplied reward

    // The multiplier under a needle turned `zDegrees` about z: 8 within 14° of upright,
    // 4 within 27°, else 2 (any angle; it is read as a value in [0, 360)).
    static int MultiplierAt(float zDegrees);
    // The coins a payout flies as: value / 10 of them, at least 5 and at most 100, equal
    // shares with the remainder on the last, adding up to `currencyValue` exactly.
    static std::vector<int> SplitIntoCoins(int currencyValue);
    int EarnedCurrency() const { return _earnedCurrency; }  // base reward of this win
    int RewardedEarnedCurrency() const {
        return _rewardedEarnedCurrency;
    }  // reward × the needle's multiplier

    static void Describe(engine::Describer<WinPanel>& d) {
        d.Field("_adsContainer", &WinPanel::_adsContainer)
            .Field("_normalContainer", &WinPanel::_normalContainer)
            .Field("_earnedText", &WinPanel::_earnedText)
            .Field("_earnedCurrencyIcon", &WinPanel::_earnedCurrencyIcon)
            .Field("_rewardedXButton", &WinPanel::_rewardedXButton)
            .Field("_rewardedNormalButton", &WinPanel::_rewardedNormalButton)
            .Field("_buttonCanvasGroup", &WinPanel::_buttonCanvasGroup)
            .Field("_pivot", &WinPanel::_pivot)
            .Field("_rewardedButtonEarnedText", &WinPanel::_rewardedButtonEarnedText)
            .Field("_rewardedNormalButtonEarnedText", &WinPanel::_rewardedNormalButtonEarnedText)
            .Field("_rotateEase", &WinPanel::_rotateEase)
            .Field("_normalButton", &WinPanel::_normalButton)
            .Field("_normalButtonEarnedText", &WinPanel::_normalButtonEarnedText);
    }

protected:
    void OnDisabled() override;

private:
    void OpenButtonsContainer();
    void StartNeedle();
    void OnNeedleStep();
    void ToggleButtonsInteractable(bool state);
    void AnimateMovingCurrency(int currencyValue, std::function<void()> onCompleted);
    void NextLevel();

    engine::Ref<engine::SceneObject> _adsContainer;
    engine::Ref<engine::SceneObject> _normalContainer;
    engine::Ref<engine::Label> _earnedText;
    engine::Ref<engine::UiRect> _earnedCurrencyIcon;
    engine::Ref<engine::Button> _rewardedXButton;
    engine::Ref<engine::Button> _rewardedNormalButton;
    engine::Ref<engine::UiGroup> _buttonCanvasGroup;
    engine::Ref<engine::UiRect> _pivot;
    engine::Ref<engine::Label> _rewardedButtonEarnedText;
    engine::Ref<engine::Label> _rewardedNormalButtonEarnedText;
    engine::Ease _rotateEase = engine::Ease::InOutSine;
    engine::Ref<engine::Button> _normalButton;
    engine::Ref<engine::Label> _normalButtonEarnedText;
    engine::TweenHandle _pivotTweener;
    int _earnedCurrency = 0;
    int _rewardedEarnedCurrency = 0;
};
