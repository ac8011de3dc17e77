#include "game/screens/growth_upgrade_behaviour.h"

#include <limits>

#include "game/core/economy_controller.h"
#include "game/core/game_config.h"
#include "game/core/game_data.h"

int GrowthUpgradeBehaviour::Level() const {
    return GameData::SnowballGrowthRateUpgradeLevel();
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
    GameData::SetSnowballGrowthRateUpgradeLevel(GameData::SnowballGrowthRateUpgradeLevel() + 1);
    if (GrowthUpgradeOccured.HasListeners()) GrowthUpgradeOccured.Raise();
}
