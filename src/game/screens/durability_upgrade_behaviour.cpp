/*
 * Supplies the Durability figures and purchase step that UpgradeBase asks for, reading level,
 * limit and price afresh on each call and caching none of them.
 */
#include "game/screens/durability_upgrade_behaviour.h"

#include <limits>

#include "game/core/economy_controller.h"
#include "game/core/game_config.h"
#include "game/core/game_data.h"
#include "game/core/stored_upgrade_levels.h"

int DurabilityUpgradeBehaviour::Level() const {
    return StoredUpgradeLevels::Durability();
}

int DurabilityUpgradeBehaviour::MaxLevel() const {
    const GameConfig* config = GameConfig::Instance();
    return config ? config->Upgrade2MaxLevel() : 0;
}

int DurabilityUpgradeBehaviour::UpgradePrice() const {
    // A scene without prices sells nothing rather than giving upgrades away.
    const EconomyController* economy = EconomyController::Instance();
    return economy ? economy->GetDurabilityUpgradePrice() : std::numeric_limits<int>::max();
}

void DurabilityUpgradeBehaviour::IncreaseLevel() {
    const int level = Level();
    // Stored before the event is raised, so listeners that read the level see the new one. At the
    // largest int the level stays put, since adding 1 would overflow.
    GameData::SetSnowballDurabilityUpgradeLevel(level < std::numeric_limits<int>::max() ? level + 1 : level);
    if (DurabilityUpgradeOccured.HasListeners()) DurabilityUpgradeOccured.Raise();
}
