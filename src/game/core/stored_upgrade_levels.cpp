/*
 * Each getter reads its level from GameData and its maximum from GameConfig on every call and
 * passes both through Clamp, so nothing is cached here.
 */
#include "game/core/stored_upgrade_levels.h"

#include <algorithm>
#include <limits>

#include "game/core/game_config.h"
#include "game/core/game_data.h"

namespace {

// Without a configuration there is no maximum to hold to; the floor still applies.
constexpr int kUnconfigured = std::numeric_limits<int>::max();

}  // namespace

// std::clamp requires an upper bound not below the lower one, hence the inner max: Clamp(5, 0)
// becomes clamp(5, 1, 1) and gives 1, while Clamp(12, 10) gives 10.
int StoredUpgradeLevels::Clamp(int stored, int maxLevel) {
    return std::clamp(stored, 1, std::max(1, maxLevel));
}

int StoredUpgradeLevels::Growth() {
    const GameConfig* config = GameConfig::Instance();
    return Clamp(GameData::SnowballGrowthRateUpgradeLevel(),
                 config ? config->Upgrade1MaxLevel() : kUnconfigured);
}

int StoredUpgradeLevels::Durability() {
    const GameConfig* config = GameConfig::Instance();
    return Clamp(GameData::SnowballDurabilityUpgradeLevel(),
                 config ? config->Upgrade2MaxLevel() : kUnconfigured);
}

int StoredUpgradeLevels::Income() {
    const GameConfig* config = GameConfig::Instance();
    return Clamp(GameData::IncomeUpgradeLevel(), config ? config->Upgrade3MaxLevel() : kUnconfigured);
}
