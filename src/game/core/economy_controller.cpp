#include "game/core/economy_controller.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/core/game_data.h"
#include "game/core/stored_upgrade_levels.h"

namespace {

constexpr std::int64_t kIntMin = std::numeric_limits<int>::min();
constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();

int ClampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp(value, kIntMin, kIntMax));
}

// a × b, held at the 64-bit limits instead of overflowing.
std::int64_t SaturatingMultiply(std::int64_t a, std::int64_t b) {
    std::int64_t product = 0;
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    return (a < 0) == (b < 0) ? std::numeric_limits<std::int64_t>::max()
                              : std::numeric_limits<std::int64_t>::min();
}

}  // namespace

int EconomyController::Linear(int start, int step, int counter) {
    // Every factor fits 32 bits, so the product fits 64; the sum is held to the int range.
    const std::int64_t steps = static_cast<std::int64_t>(counter) - 1;
    return ClampToInt(start + std::int64_t{step} * steps);
}

int EconomyController::GetEarnedAmount() const {
    // A reward is credited, so it is clamped to the int range rather than wrapped: a wrapped
    // reward would take coins away. Every factor fits 32 bits, so the base cannot overflow 64.
    // A stored level below 1 plays as level 1, so it pays level 1's reward.
    const std::int64_t steps = static_cast<std::int64_t>(std::max(1, GameData::Level())) - 1;
    const std::int64_t base = ClampToInt(_earnedInitialPrice + std::int64_t{_increaseIncomePerLevel} * steps);
    const std::int64_t levels = static_cast<std::int64_t>(StoredUpgradeLevels::Income()) - 1;
    const std::int64_t bonus = SaturatingMultiply(base * _incomeBonusPercentPerLevel, levels) / 100;
    return ClampToInt(base + bonus);
}

int EconomyController::GetRandomSkinPrice() const {
    return Linear(_skinInitialPrice, _increaseSkinPrice, GameData::UnlockedItems().Count());
}

int EconomyController::GetGrowthUpgradePrice() const {
    return Linear(_growthRateInitialPrice, _growthPriceIncreasePerLevel, StoredUpgradeLevels::Growth());
}

int EconomyController::GetDurabilityUpgradePrice() const {
    return Linear(_durabilityInitialPrice, _durabilityPriceIncreasePerLevel,
                  StoredUpgradeLevels::Durability());
}

int EconomyController::GetIncomeUpgradePrice() const {
    return Linear(_incomeInitialPrice, _incomePriceIncreasePerLevel, StoredUpgradeLevels::Income());
}
