/*
 * Makes the shop's component types and three SkinPopUp methods reachable by string name, the types
 * through ComponentRegistry and the methods through UiActions.
 */
#include "game/screens/shop_module.h"

#include "engine/data/component_registry.h"
#include "engine/ui/ui_actions.h"
#include "game/screens/durability_upgrade_behaviour.h"
#include "game/screens/growth_upgrade_behaviour.h"
#include "game/screens/income_upgrade_behaviour.h"
#include "game/screens/skin_button_behaviour.h"
#include "game/screens/skin_pop_up.h"
#include "game/screens/upgrade_pop_up.h"

void RegisterShopComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<UpgradePopUp>("UpgradePopUp");
    ComponentRegistry::Register<GrowthUpgradeBehaviour>("GrowthUpgradeBehaviour");
    ComponentRegistry::Register<DurabilityUpgradeBehaviour>("DurabilityUpgradeBehaviour");
    ComponentRegistry::Register<IncomeUpgradeBehaviour>("IncomeUpgradeBehaviour");
    ComponentRegistry::Register<SkinPopUp>("SkinPopUp");
    ComponentRegistry::Register<SkinButtonBehaviour>("SkinButtonBehaviour");
    // The component types above are registered again on every call, while this flag lets the
    // actions through once per run of the program. A second call returns before reaching them, so
    // a new action belongs below the check.
    static bool actionsRegistered = false;
    if (actionsRegistered) return;
    actionsRegistered = true;
    engine::UiActions::Register<SkinPopUp>("OpenRandomSkin", &SkinPopUp::OpenRandomSkin);
    engine::UiActions::Register<SkinPopUp>("GetReward", &SkinPopUp::GetReward);
    engine::UiActions::Register<SkinPopUp>("CloseElement", &SkinPopUp::CloseElement);
}
