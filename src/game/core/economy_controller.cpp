#include "game/core/economy_controller.h"

#include <algorithm>
#include <cstdint>

#include "game/core/game_data.h"

int EconomyController::Linear(int start, int step, int counter) {
    // Unsigned arithmetic wraps by definition; the stored integers wrap the same way.
    const auto steps = static_cast<std::uint32_t>(counter) - 1u;
    return static_cast<int>(static_cast<std::uint32_t>(start) + static_cast<std::uint32_t>(step) * steps);
}

int EconomyController::GetEarnedAmount() const {
    const int base = Linear(_earnedInitialPrice, _increaseIncomePerLevel, GameData::Level());
    const std::int64_t levels = static_cast<std::int64_t>(GameData::IncomeUpgradeLevel()) - 1;
    const std::int64_t bonus = static_cast<std::int64_t>(base) * _incomeBonusPercentPerLevel * levels / 100;
    const std::int64_t total = static_cast<std::int64_t>(base) + bonus;
    return static_cast<int>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
}

int EconomyController::GetRandomSkinPrice() const {
    return Linear(_skinInitialPrice, _increaseSkinPrice, GameData::UnlockedItems().Count());
}

int EconomyController::GetGrowthUpgradePrice() const {
    return Linear(_growthRateInitialPrice, _growthPriceIncreasePerLevel,
                  GameData::SnowballGrowthRateUpgradeLevel());
}

int EconomyController::GetDurabilityUpgradePrice() const {
    return Linear(_durabilityInitialPrice, _durabilityPriceIncreasePerLevel,
                  GameData::SnowballDurabilityUpgradeLevel());
}

int EconomyController::GetIncomeUpgradePrice() const {
    return Linear(_incomeInitialPrice, _incomePriceIncreasePerLevel, GameData::IncomeUpgradeLevel());
}
