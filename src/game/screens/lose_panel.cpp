/*
 * Runs the screen after a lost level. Opening sets up the button layout, then shows the panel,
 * then starts a tween that drains the ring and drives the label. The tween's end and the retry
 * button share one path, while skip has its own; both disable the buttons, stop the countdown, log
 * the choice and leave after a delay. Callbacks hold handles and check them again when they fire,
 * since the panel may be gone by then.
 */
#include "game/screens/lose_panel.h"

#include <cmath>

#include "engine/data/event_log.h"
#include "engine/tween/tween.h"
#include "game/core/game_config.h"
#include "game/flow/game_controller.h"
#include "game/screens/level_advance.h"
#include "game/screens/secondary_button_reveal.h"

namespace {

constexpr float kLeaveDelaySeconds = 1.0f;

void SetInteractable(const engine::Ref<engine::Button>& button, bool state) {
    if (engine::Button* b = button.Get()) b->SetInteractable(state);
}

}  // namespace

std::string LosePanel::CountdownText(float secondsLeft) {
    // nearbyint rounds in the default mode, to nearest with halves to even.
    const double rounded = std::nearbyint(static_cast<double>(secondsLeft));
    constexpr double kLimit = 9223372036854775808.0;  // 2^63, exact in a double, unlike LLONG_MAX
    // NaN fails both comparisons, so the negated test catches it along with the infinities. The
    // upper bound is exclusive because 2^63 itself does not fit in a long long.
    if (!(rounded >= -kLimit && rounded < kLimit))
        return "0";  // not a number of seconds (a broken _countTime)
    return std::to_string(static_cast<long long>(rounded));
}

void LosePanel::Open() {
    OpenButtonsContainer();
    ContentBase::Open();
    StartCountDown();
}

void LosePanel::OpenButtonsContainer() {
    const GameConfig* config = GameConfig::Instance();
    // Without a config the normal layout is used.
    const bool adsAvailable = config && config->AdsAvailable();
    ToggleButtonsInteractable(true);
    if (engine::SceneObject* ads = _adsContainer.Get()) ads->SetActive(adsAvailable);
    if (engine::SceneObject* normal = _normalContainer.Get()) normal->SetActive(!adsAvailable);
    engine::Ref<engine::SceneObject> retryObject;
    if (engine::Button* retry = _adsRetryButton.Get()) {
        // Hidden here and handed to the reveal, which activates it later. In the normal layout it
        // stays inactive.
        retry->Object().SetActive(false);
        retryObject = &retry->Object();
    }
    if (!adsAvailable) return;
    SecondaryButtonReveal::Schedule(retryObject, _buttonCanvasGroup);
}

void LosePanel::StartCountDown() {
    engine::Image* fill = _fillImage.Get();
    if (engine::Label* label = _counterText.Get()) label->SetText(CountdownText(_countTime));
    // The ring carries the countdown: without it the label keeps its starting text and no
    // automatic retry follows.
    if (!fill) return;
    // An earlier opening may have left the ring drained, so it is refilled before the tween
    // starts.
    fill->SetFillAmount(1.0f);
    engine::Ref<LosePanel> self(this);
    engine::Ref<engine::Image> fillRef(fill);
    engine::Tween::FillAmount(*fill, 0.0f, _countTime)
        .SetEase(engine::Ease::Linear)
        .OnStep([self, fillRef] {
            LosePanel* panel = self.Get();
            const engine::Image* image = fillRef.Get();
            if (!panel || !image) return;
            // Seconds left are the remaining fill times the full time: with 5 seconds and a fill
            // of 0.5 that is 2.5, shown as "2".
            if (engine::Label* label = panel->_counterText.Get())
                label->SetText(CountdownText(image->FillAmount() * panel->_countTime));
        })
        .OnDone([self] {
            if (LosePanel* panel = self.Get()) panel->RetryLevelButtonPressed();
        });
}

void LosePanel::ToggleButtonsInteractable(bool state) {
    SetInteractable(_retryButton, state);
    SetInteractable(_adsRetryButton, state);
    SetInteractable(_skipLevelButton, state);
}

void LosePanel::StopCountDown() {
    if (engine::Image* fill = _fillImage.Get()) engine::Tween::KillTweensOf(*fill);
}

void LosePanel::RetryLevelButtonPressed() {
    // Disabled before the delay starts, so a second press cannot schedule another departure while
    // the first is pending.
    ToggleButtonsInteractable(false);
    StopCountDown();
    engine::EventLog::Write("level_retry_chosen");
    engine::Ref<LosePanel> self(this);
    engine::Tween::DelayedCall(GetWorld(), kLeaveDelaySeconds, [self] {
        if (LosePanel* panel = self.Get()) panel->RetryLevel();
    });
}

void LosePanel::SkipLevelButtonPressed() {
    ToggleButtonsInteractable(false);
    // The countdown has to stop here, or it could run out during the delay and start a retry
    // beside the skip.
    StopCountDown();
    engine::EventLog::Write("level_skip_chosen");
    engine::Ref<LosePanel> self(this);
    engine::Tween::DelayedCall(GetWorld(), kLeaveDelaySeconds, [self] {
        if (LosePanel* panel = self.Get()) panel->NextLevel();
    });
}

void LosePanel::RetryLevel() {
    if (GameController* controller = GameController::Instance()) controller->CreateCurrentLevel();
}

void LosePanel::NextLevel() {
    LevelAdvance::NextLevel();
}

// A panel disabled in mid-countdown must not reach the tween's end, which would retry the level
// from a hidden screen.
void LosePanel::OnDisabled() {
    StopCountDown();
}
