#pragma once
// The keys of every value the game keeps in the preference store; each key's text is
// its own name, so a stored file reads like the code that wrote it.
#include <string_view>

struct DataKeys {
    static constexpr std::string_view Currency = "Currency";
    static constexpr std::string_view Level = "Level";
    static constexpr std::string_view FirstLogin = "FirstLogin";
    static constexpr std::string_view Sound = "Sound";
    static constexpr std::string_view Music = "Music";
    static constexpr std::string_view Haptic = "Haptic";
    static constexpr std::string_view NoAdsEnabled = "NoAdsEnabled";
    static constexpr std::string_view UnlockedShopItems = "UnlockedShopItems";
    static constexpr std::string_view SelectedShopItemIndex = "SelectedShopItemIndex";
    static constexpr std::string_view SnowballGrowthRateUpgradeLevel = "SnowballGrowthRateUpgradeLevel";
    static constexpr std::string_view SnowballDurabilityUpgradeLevel = "SnowballDurabilityUpgradeLevel";
    static constexpr std::string_view IncomeUpgradeLevel = "IncomeUpgradeLevel";
};
