#pragma once
// Everything the game remembers between runs, as typed properties over the preference
// store: each read and write goes to the store at once (nothing is cached but the
// unlocked skins). Responsible for: the keys' types and defaults, the CurrencyChanged
// notification, and the stored list of unlocked skins.
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/event.h"
#include "engine/prefs/prefs.h"
#include "game/core/data_keys.h"
#include "game/core/observable_list.h"
#include "game/core/observable_list_wrapper.h"
#include "game/flow/singleton.h"

class GameData : public Singleton<GameData> {
public:
    static inline engine::Event<> CurrencyChanged;  // after every write of Currency, changed or not

    // Builds (or, after the store was cleared, rebuilds) the unlocked-skins list from the store;
    // at start-up before UnlockedItems is used. A rebuild invalidates references to the old list.
    void Initialize();

    static int Currency() { return GetData<int>(DataKeys::Currency, 0); }
    static void SetCurrency(int value);  // writes, then raises CurrencyChanged
    // Credits `amount` (a debit when negative), held at the int limits instead of overflowing;
    // writes and raises like SetCurrency.
    static void AddCurrency(int amount);
    static int Level() { return GetData<int>(DataKeys::Level, 1); }  // counts from 1; not clamped
    static void SetLevel(int value) { SetData(DataKeys::Level, value); }
    static bool FirstLogin() { return GetData<bool>(DataKeys::FirstLogin, false); }
    static void SetFirstLogin(bool value) { SetData(DataKeys::FirstLogin, value); }
    static bool Sound() { return GetData<bool>(DataKeys::Sound, true); }
    static void SetSound(bool value) { SetData(DataKeys::Sound, value); }
    static bool Music() { return GetData<bool>(DataKeys::Music, true); }
    static void SetMusic(bool value) { SetData(DataKeys::Music, value); }
    static bool Haptic() { return GetData<bool>(DataKeys::Haptic, true); }
    static void SetHaptic(bool value) { SetData(DataKeys::Haptic, value); }
    static bool NoAdsEnabled() { return GetData<bool>(DataKeys::NoAdsEnabled, false); }
    static void SetNoAdsEnabled(bool value) { SetData(DataKeys::NoAdsEnabled, value); }
    static int SelectedShopItemIndex() { return GetData<int>(DataKeys::SelectedShopItemIndex, 1); }
    static void SetSelectedShopItemIndex(int value) { SetData(DataKeys::SelectedShopItemIndex, value); }
    static int SnowballGrowthRateUpgradeLevel() {
        return GetData<int>(DataKeys::SnowballGrowthRateUpgradeLevel, 1);
    }
    static void SetSnowballGrowthRateUpgradeLevel(int value) {
        SetData(DataKeys::SnowballGrowthRateUpgradeLevel, value);
    }
    static int SnowballDurabilityUpgradeLevel() {
        return GetData<int>(DataKeys::SnowballDurabilityUpgradeLevel, 1);
    }
    static void SetSnowballDurabilityUpgradeLevel(int value) {
        SetData(DataKeys::SnowballDurabilityUpgradeLevel, value);
    }
    static int IncomeUpgradeLevel() { return GetData<int>(DataKeys::IncomeUpgradeLevel, 1); }
    static void SetIncomeUpgradeLevel(int value) { SetData(DataKeys::IncomeUpgradeLevel, value); }

    // The live list of unlocked skin indexes; changing it rewrites the stored text.
    // Throws std::logic_error before Initialize() has run on the registered instance.
    static ObservableList<int>& UnlockedItems();
    // Hands a whole list to the store and makes the live list take its elements.
    static void SetUnlockedItems(const ObservableList<int>& value);

private:
    template <class T>
    static T GetData(std::string_view statKey, T defaultValue) {
        const std::string key(statKey);
        if constexpr (std::is_same_v<T, bool>) {
            return engine::Prefs::ReadInt(key, defaultValue ? 1 : 0) == 1;
        } else if constexpr (std::is_same_v<T, int>) {
            return engine::Prefs::ReadInt(key, defaultValue);
        } else if constexpr (std::is_same_v<T, float>) {
            return engine::Prefs::ReadFloat(key, defaultValue);
        } else if constexpr (std::is_same_v<T, std::string>) {
            return engine::Prefs::ReadString(key, defaultValue);
        } else {
            static_assert(!sizeof(T), "GameData stores only int, float, bool and std::string");
        }
    }

    template <class T>
    static void SetData(std::string_view statKey, const T& value) {
        const std::string key(statKey);
        if constexpr (std::is_same_v<T, bool>) {
            engine::Prefs::WriteInt(key, value ? 1 : 0);
        } else if constexpr (std::is_same_v<T, int>) {
            engine::Prefs::WriteInt(key, value);
        } else if constexpr (std::is_same_v<T, float>) {
            engine::Prefs::WriteFloat(key, value);
        } else if constexpr (std::is_same_v<T, std::string>) {
            engine::Prefs::WriteString(key, value);
        } else {
            static_assert(!sizeof(T), "GameData stores only int, float, bool and std::string");
        }
    }

    std::unique_ptr<ObservableListWrapper<int>> _unlockedItems;  // built by Initialize()
};
