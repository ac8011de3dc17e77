#include "game/core/game_data.h"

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
