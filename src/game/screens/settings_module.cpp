/*
 * Connects scene files to the settings, pause and no-internet pop-ups and to the click sound
 * component. Types are registered under text names, then the button methods are bound under
 * theirs, and scene data must use the same spelling.
 */
#include "game/screens/settings_module.h"

#include "engine/data/component_registry.h"
#include "engine/ui/ui_actions.h"
#include "game/screens/button_click_sound.h"
#include "game/screens/no_internet_pop_up.h"
#include "game/screens/pause_pop_up.h"
#include "game/screens/settings_pop_up.h"

void RegisterSettingsComponents() {
    engine::ComponentRegistry::Register<SettingsPopUp>("SettingsPopUp");
    engine::ComponentRegistry::Register<NoInternetPopUp>("NoInternetPopUp");
    engine::ComponentRegistry::Register<PausePopUp>("PausePopUp");
    engine::ComponentRegistry::Register<ButtonClickSound>("ButtonClickSound");
    static bool actionsRegistered = false;
    // Types are registered again on each call, but the actions are bound once per process.
    if (actionsRegistered) return;
    actionsRegistered = true;
    // The switches and the privacy back button are absent from these bindings because
    // SettingsPopUp attaches their listeners itself when it opens.
    engine::UiActions::Register<SettingsPopUp>("PressPrivacyPolicy", &SettingsPopUp::PressPrivacyPolicy);
    engine::UiActions::Register<SettingsPopUp>("PressCloseButton", &SettingsPopUp::PressCloseButton);
    engine::UiActions::Register<NoInternetPopUp>("PressTryAgain", &NoInternetPopUp::PressTryAgain);
    engine::UiActions::Register<PausePopUp>("PressResumeButton", &PausePopUp::PressResumeButton);
    engine::UiActions::Register<PausePopUp>("PressSettingsButton", &PausePopUp::PressSettingsButton);
    engine::UiActions::Register<PausePopUp>("PressQuitButton", &PausePopUp::PressQuitButton);
}
