#pragma once
// The three stored upgrade levels as the game may use them: each held to 1..its configured
// maximum, so a stored -5 or 2147483647 (an edited or damaged file) prices, shows and grows
// like the nearest real level instead of overflowing. Reading never rewrites the store.
// A scene without a GameConfig has no maximum: only the floor of 1 holds then.
class StoredUpgradeLevels {
public:
    static int Growth();      // SnowballGrowthRateUpgradeLevel in 1..Upgrade1MaxLevel
    static int Durability();  // SnowballDurabilityUpgradeLevel in 1..Upgrade2MaxLevel
    static int Income();      // IncomeUpgradeLevel in 1..Upgrade3MaxLevel

    // `stored` held to 1..maxLevel; a maximum below 1 (no configuration) holds it at 1.
    static int Clamp(int stored, int maxLevel);
};
