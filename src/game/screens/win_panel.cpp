/*
 * Runs the reward from reading the earned amount to advancing the level. Opening fills the texts
 * and, with ads available, starts a needle whose every step recomputes the multiplied amount. A
 * press locks the buttons and stops the needle, so the amount it pays can no longer move. Both
 * presses end in the same coin launch, which schedules the next level.
 */
#include "game/screens/win_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>

#include "engine/data/event_log.h"
#include "engine/tween/tween.h"
#include "game/core/economy_controller.h"
#include "game/core/game_config.h"
#include "game/screens/confetti_controller.h"
#include "game/screens/currency_element.h"
#include "game/screens/kilo_format_helper.h"
#include "game/screens/level_advance.h"
#include "game/screens/secondary_button_reveal.h"

namespace {

// The swing runs from +40 to -40 degrees, so one pass offers 2, 4, 8, 4 and 2 in turn.
constexpr float kNeedleStartDegrees = 40.0f;
constexpr float kNeedleSwingSeconds = 2.0f;
constexpr float kCountUpSeconds = 2.0f;
constexpr float kNextLevelDelaySeconds = 4.0f;
constexpr int kCurrencyPerCoin = 10;
constexpr int kMinCoins = 5;
constexpr int kMaxCoins = 100;

void SetText(const engine::Ref<engine::Label>& label, int amount) {
    if (engine::Label* l = label.Get()) l->SetText(KiloFormatHelper::KiloFormat(amount));
}

void SetInteractable(const engine::Ref<engine::Button>& button, bool state) {
    if (engine::Button* b = button.Get()) b->SetInteractable(state);
}

// Held at the 32-bit limits: a huge debug reward must not wrap to a negative payout.
int Multiply(int amount, int multiplier) {
    // The product is formed in 64 bits before clamping: 500,000,000 × 8 is 4,000,000,000, which
    // comes back as 2,147,483,647.
    const std::int64_t product = static_cast<std::int64_t>(amount) * multiplier;
    return static_cast<int>(
        std::clamp<std::int64_t>(product, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

int WinPanel::MultiplierAt(float zDegrees) {
    // fmod keeps the sign of its input, so negative angles are lifted by a full turn first. A
    // needle at -20 becomes 340, folds to 20 and yields 4; one at 350 folds to 10 and yields 8.
    float angle = std::fmod(zDegrees, 360.0f);
    if (angle < 0.0f) angle += 360.0f;
    if (angle > 90.0f) angle = 360.0f - angle;  // distance from upright on either side
    if (angle <= 14.0f) return 8;
    if (angle <= 27.0f) return 4;
    return 2;
}

std::vector<int> WinPanel::SplitIntoCoins(int currencyValue) {
    // The lower bound also keeps the divisor from being zero. A payout of 1234 asks for 123 coins,
    // is held to 100, and gives 99 coins of 12 and a last one of 46; a payout of 57 gives four
    // coins of 11 and one of 13.
    const int count = std::clamp(currencyValue / kCurrencyPerCoin, kMinCoins, kMaxCoins);
    std::vector<int> coins(static_cast<std::size_t>(count), currencyValue / count);
    coins.back() += currencyValue % count;
    return coins;
}

void WinPanel::Open() {
    // The layout and amounts are set before the base class shows the panel, so it does not appear
    // with the previous win's values.
    OpenButtonsContainer();
    ContentBase::Open();
    if (ConfettiController* confetti = ConfettiController::Instance()) confetti->PlayConfetti();
}

void WinPanel::OpenButtonsContainer() {
    const EconomyController* economy = EconomyController::Instance();
    if (!economy) std::cerr << Object().Path() << ": the scene has no EconomyController; this win pays 0\n";
    _earnedCurrency = economy ? economy->GetEarnedAmount() : 0;
    const GameConfig* config = GameConfig::Instance();
    const bool adsAvailable = config && config->AdsAvailable();
    // A press on an earlier win left the buttons disabled, so each opening enables them again.
    ToggleButtonsInteractable(true);
    if (engine::SceneObject* ads = _adsContainer.Get()) ads->SetActive(adsAvailable);
    if (engine::SceneObject* normal = _normalContainer.Get()) normal->SetActive(!adsAvailable);
    SetText(_earnedText, _earnedCurrency);
    SetText(_rewardedNormalButtonEarnedText, _earnedCurrency);
    SetText(_normalButtonEarnedText, _earnedCurrency);
    if (!adsAvailable) return;

    engine::Ref<engine::SceneObject> plainButton;
    if (engine::Button* button = _rewardedNormalButton.Get()) plainButton = &button->Object();
    SecondaryButtonReveal::Schedule(plainButton, _buttonCanvasGroup);
    StartNeedle();
}

void WinPanel::StartNeedle() {
    engine::UiRect* pivot = _pivot.Get();
    if (!pivot) return;
    engine::Transform& needle = pivot->GetTransform();
    needle.SetLocalEulerDegrees({0.0f, 0.0f, kNeedleStartDegrees});
    // The multiplied reward matches the needle from the first frame, so a press before the
    // swing's first step never pays a previous win's amount.
    _rewardedEarnedCurrency = Multiply(_earnedCurrency, MultiplierAt(kNeedleStartDegrees));
    SetText(_rewardedButtonEarnedText, _rewardedEarnedCurrency);
    // Callbacks hold a Ref rather than a bare pointer and look it up on every call, since the
    // tween may outlast the panel.
    engine::Ref<WinPanel> self(this);
    // The shortest way from 40 to -40 is the 80 degrees through upright, which brings the needle
    // across the 8 zone.
    _pivotTweener = engine::Tween::LocalRotate(needle, {0.0f, 0.0f, -kNeedleStartDegrees},
                                               kNeedleSwingSeconds, engine::RotateMode::Shortest)
                        .SetEase(_rotateEase)
                        .SetLoops(-1, engine::LoopType::Yoyo)
                        .OnStep([self] {
                            if (WinPanel* panel = self.Get()) panel->OnNeedleStep();
                        });
}

void WinPanel::OnNeedleStep() {
    const engine::UiRect* pivot = _pivot.Get();
    if (!pivot) return;
    // The angle is read back from the transform, where -10 may come out as 350; MultiplierAt gives
    // 8 for both.
    const int multiplier = MultiplierAt(pivot->GetTransform().LocalEulerDegrees().z);
    _rewardedEarnedCurrency = Multiply(_earnedCurrency, multiplier);
    SetText(_rewardedButtonEarnedText, _rewardedEarnedCurrency);
}

void WinPanel::ToggleButtonsInteractable(bool state) {
    SetInteractable(_rewardedXButton, state);
    SetInteractable(_rewardedNormalButton, state);
    SetInteractable(_normalButton, state);
}

void WinPanel::GetButtonPress() {
    _pivotTweener.Kill();
    ToggleButtonsInteractable(false);
    engine::Ref<WinPanel> self(this);
    AnimateMovingCurrency(_earnedCurrency, [self] {
        if (WinPanel* panel = self.Get()) panel->NextLevel();
    });
}

void WinPanel::RewardedGetButtonPress() {
    ToggleButtonsInteractable(false);
    // Must precede the count-up: a further needle step would change the multiplied amount, which
    // is read once as the count's target and again when the count ends. With 100 earned and the
    // needle at 10 degrees, the text climbs to 800 and 800 is paid.
    _pivotTweener.Kill();
    engine::Ref<WinPanel> self(this);
    engine::Tween::Count(GetWorld(), _earnedCurrency, _rewardedEarnedCurrency, kCountUpSeconds,
                         [self](int value) {
                             if (WinPanel* panel = self.Get()) SetText(panel->_earnedText, value);
                         })
        .LinkTo(*this)
        .OnDone([self] {
            WinPanel* panel = self.Get();
            if (!panel) return;
            panel->AnimateMovingCurrency(panel->_rewardedEarnedCurrency, [self] {
                if (WinPanel* p = self.Get()) p->NextLevel();
            });
        });
}

void WinPanel::AnimateMovingCurrency(int currencyValue, std::function<void()> onCompleted) {
    const std::vector<int> coins = SplitIntoCoins(currencyValue);
    const engine::UiRect* icon = _earnedCurrencyIcon.Get();
    // Without an icon the coins start from the panel's own position.
    const glm::vec3 from = icon ? icon->GetTransform().Position() : GetTransform().Position();
    engine::EventLog::Write("reward_collected",
                            {{"amount", currencyValue},
                             {"coins", coins.size()},
                             {"counters", CurrencyElement::LaunchAnimate.ListenerCount()}});
    for (const int coin : coins) {
        // With nobody listening the loop ends early, yet the delayed call below is still
        // scheduled, so the next level does not depend on a currency counter being present.
        if (!CurrencyElement::LaunchAnimate.HasListeners()) break;
        CurrencyElement::LaunchAnimate.Raise(from, coin, false);
    }
    // The delay counts from the launch and does not wait for coins to land.
    engine::Tween::DelayedCall(GetWorld(), kNextLevelDelaySeconds, std::move(onCompleted));
}

void WinPanel::NextLevel() {
    LevelAdvance::NextLevel();
}

void WinPanel::OnDisabled() {
    // Ends tweens still running on the group that was handed to the delayed reveal.
    if (engine::UiGroup* group = _buttonCanvasGroup.Get()) engine::Tween::KillTweensOf(*group);
}
