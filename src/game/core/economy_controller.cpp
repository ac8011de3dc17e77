#include "game/core/economy_controller.h"

#include <cstdint>

#include "game/core/game_data.h"

int EconomyController::Linear(int start, int step, int counter) {
    // Unsigned arithmetic wraps by definition; the stored integers wrap the same way.
    const auto steps = static_cast<std::uint32_t>(counter) - 1u;
    return static_cast<int>(static_cast<std::uint32_t>(start) + static_cast<std::uint32_t>(step) * steps);
}

int EconomyController::GetEarnedAmount() const {
    return Linear(_earnedInitialPrice, _increaseIncomePerLevel, GameData::Level());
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
