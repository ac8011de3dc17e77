/*
 * Makes the reward screens loadable from scene files by tying type names to component classes and
 * button action names to panel methods. The names are matched as text, so renaming one here means
 * changing the scene files that use it.
 */
#include "game/screens/rewards_module.h"

#include "engine/data/component_registry.h"
#include "engine/ui/ui_actions.h"
#include "game/core/economy_controller.h"
#include "game/screens/confetti_controller.h"
#include "game/screens/currency_element.h"
#include "game/screens/lose_panel.h"
#include "game/screens/win_panel.h"

void RegisterRewardsComponents() {
    using engine::ComponentRegistry;
    // Component registration is repeated on each call, unlike the actions below.
    ComponentRegistry::Register<EconomyController>("EconomyController");
    ComponentRegistry::Register<CurrencyElement>("CurrencyElement");
    ComponentRegistry::Register<WinPanel>("WinPanel");
    ComponentRegistry::Register<LosePanel>("LosePanel");
    ComponentRegistry::Register<ConfettiController>("ConfettiController");
    // Buttons in scene files bind these by name.
    static bool actionsRegistered = false;
    // The static flag lasts for the whole process, so later calls stop before binding the actions
    // a second time.
    if (actionsRegistered) return;
    actionsRegistered = true;
    engine::UiActions::Register<WinPanel>("GetButtonPress", &WinPanel::GetButtonPress);
    engine::UiActions::Register<WinPanel>("RewardedGetButtonPress", &WinPanel::RewardedGetButtonPress);
    engine::UiActions::Register<LosePanel>("RetryLevelButtonPressed", &LosePanel::RetryLevelButtonPressed);
    engine::UiActions::Register<LosePanel>("SkipLevelButtonPressed", &LosePanel::SkipLevelButtonPressed);
}
