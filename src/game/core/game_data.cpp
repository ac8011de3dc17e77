/*
 * Currency writes go through SetCurrency, which stores, logs and only then raises CurrencyChanged,
 * so a listener reading Currency() gets the new amount, while the unlocked skins live in a wrapper
 * that Initialize must build first.
 */
#include "game/core/game_data.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/data/event_log.h"

void GameData::Initialize() {
    _unlockedItems = std::make_unique<ObservableListWrapper<int>>(ObservableList<int>{1},
                                                                  std::string(DataKeys::UnlockedShopItems));
}

void GameData::SetCurrency(int value) {
    SetData(DataKeys::Currency, value);
    engine::EventLog::Write("currency_changed", {{"currency", value}});
    CurrencyChanged.Raise();
}

void GameData::AddCurrency(int amount) {
    // Added in 64 bits because an int sum could overflow: 2147483647 + 1 gives 2147483648 here,
    // which the clamp brings back to 2147483647.
    const std::int64_t sum = std::int64_t{Currency()} + amount;
    SetCurrency(static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
}

ObservableList<int>& GameData::UnlockedItems() {
    GameData* data = Instance();
    if (!data || !data->_unlockedItems)
        throw std::logic_error("GameData::UnlockedItems used before GameData::Initialize()");
    return data->_unlockedItems->Get();
}

void GameData::SetUnlockedItems(const ObservableList<int>& value) {
    UnlockedItems();  // the same check as a read
    Instance()->_unlockedItems->Set(value);
}
