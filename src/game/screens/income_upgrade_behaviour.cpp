/*
 * Backs the Income button: level, cap and price are looked up afresh on each call, with nothing
 * cached here. Buying stores the level first and announces it second, so a listener reacts to a
 * change already made.
 */
#include "game/screens/income_upgrade_behaviour.h"

#include <limits>

#include "game/core/economy_controller.h"
#include "game/core/game_config.h"
#include "game/core/game_data.h"
#include "game/core/stored_upgrade_levels.h"

int IncomeUpgradeBehaviour::Level() const {
    return StoredUpgradeLevels::Income();
}

int IncomeUpgradeBehaviour::MaxLevel() const {
    const GameConfig* config = GameConfig::Instance();
    return config ? config->Upgrade3MaxLevel() : 0;
}

int IncomeUpgradeBehaviour::UpgradePrice() const {
    // A scene without prices sells nothing rather than giving upgrades away.
    const EconomyController* economy = EconomyController::Instance();
    return economy ? economy->GetIncomeUpgradePrice() : std::numeric_limits<int>::max();
}

void IncomeUpgradeBehaviour::IncreaseLevel() {
    const int level = Level();
    // Level 4 is stored as 5; the 32-bit maximum is stored unchanged, because signed overflow is
    // undefined.
    GameData::SetIncomeUpgradeLevel(level < std::numeric_limits<int>::max() ? level + 1 : level);
    if (IncomeUpgradeOccured.HasListeners()) IncomeUpgradeOccured.Raise();
}
