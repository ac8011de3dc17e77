#pragma once
// The screen after a lost level: a countdown (label and draining ring) that retries the
// level when it runs out, a retry button, and in the ads layout a skip button beside a
// retry button revealed after a moment.
// Responsible for: the layout switch, the countdown and its rounding, and the one-second
// pause before the retried or skipped level is built.
#include <string>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_description.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_group.h"
#include "game/flow/content_base.h"

class LosePanel : public ContentBase {
public:
    // Prepares the buttons, shows the panel, then starts the countdown.
    void Open() override;
    void RetryLevelButtonPressed();  // bound to both retry buttons; also ends the countdown
    void SkipLevelButtonPressed();   // bound to the skip button: moves on to the next level

    // The countdown label for `secondsLeft`: the nearest whole number, a half going to the
    // even neighbour (2.5 reads "2", 3.5 reads "4").
    static std::string CountdownText(float secondsLeft);

    static void Describe(engine::Describer<LosePanel>& d) {
        d.Field("_adsContainer", &LosePanel::_adsContainer)
            .Field("_normalContainer", &LosePanel::_normalContainer)
            .Field("_counterText", &LosePanel::_counterText)
            .Field("_fillImage", &LosePanel::_fillImage)
            .Field("_countTime", &LosePanel::_countTime)
            .Field("_skipLevelButton", &LosePanel::_skipLevelButton)
            .Field("_adsRetryButton", &LosePanel::_adsRetryButton)
            .Field("_buttonCanvasGroup", &LosePanel::_buttonCanvasGroup)
            .Field("_retryButton", &LosePanel::_retryButton);
    }

protected:
    void OnDisabled() override;

private:
    void OpenButtonsContainer();
    void StartCountDown();
    void ToggleButtonsInteractable(bool state);
    void StopCountDown();
    void RetryLevel();
    void NextLevel();

    engine::Ref<engine::SceneObject> _adsContainer;
    engine::Ref<engine::SceneObject> _normalContainer;
    engine::Ref<engine::Label> _counterText;
    engine::Ref<engine::Image> _fillImage;
    float _countTime = 0.0f;
    engine::Ref<engine::Button> _skipLevelButton;
    engine::Ref<engine::Button> _adsRetryButton;
    engine::Ref<engine::UiGroup> _buttonCanvasGroup;
    engine::Ref<engine::Button> _retryButton;
};
