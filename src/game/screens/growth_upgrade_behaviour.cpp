/*
 * Backs the Growth button with stored state: the level comes from the saved upgrade levels, the
 * cap from the config and the price from the economy controller. A purchase stores the next level
 * before raising its event, so listeners run after the store has changed.
 */
#include "game/screens/growth_upgrade_behaviour.h"

#include <limits>

#include "game/core/economy_controller.h"
#include "game/core/game_config.h"
#include "game/core/game_data.h"
#include "game/core/stored_upgrade_levels.h"

int GrowthUpgradeBehaviour::Level() const {
    return StoredUpgradeLevels::Growth();
}

int GrowthUpgradeBehaviour::MaxLevel() const {
    const GameConfig* config = GameConfig::Instance();
    return config ? config->Upgrade1MaxLevel() : 0;
}

int GrowthUpgradeBehaviour::UpgradePrice() const {
    // A scene without prices sells nothing rather than giving upgrades away.
    const EconomyController* economy = EconomyController::Instance();
    return economy ? economy->GetGrowthUpgradePrice() : std::numeric_limits<int>::max();
}

void GrowthUpgradeBehaviour::IncreaseLevel() {
    const int level = Level();
    // At the 32-bit maximum the level stays put, since adding 1 would overflow a signed int.
    GameData::SetSnowballGrowthRateUpgradeLevel(level < std::numeric_limits<int>::max() ? level + 1 : level);
    if (GrowthUpgradeOccured.HasListeners()) GrowthUpgradeOccured.Raise();
}
