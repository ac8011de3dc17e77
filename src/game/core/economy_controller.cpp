#include "game/core/economy_controller.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/core/game_data.h"

int EconomyController::Linear(int start, int step, int counter) {
    // Unsigned arithmetic wraps by definition; the stored integers wrap the same way.
    const auto steps = static_cast<std::uint32_t>(counter) - 1u;
    return static_cast<int>(static_cast<std::uint32_t>(start) + static_cast<std::uint32_t>(step) * steps);
}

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

int EconomyController::GetEarnedAmount() const {
    // A reward is credited, so it is clamped to the int range rather than wrapped: a wrapped
    // reward would take coins away. Every factor fits 32 bits, so the base cannot overflow 64.
    const std::int64_t steps = static_cast<std::int64_t>(GameData::Level()) - 1;
    const std::int64_t base = ClampToInt(_earnedInitialPrice + std::int64_t{_increaseIncomePerLevel} * steps);
    const std::int64_t levels = static_cast<std::int64_t>(GameData::IncomeUpgradeLevel()) - 1;
    const std::int64_t bonus = SaturatingMultiply(base * _incomeBonusPercentPerLevel, levels) / 100;
    return ClampToInt(base + bonus);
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
