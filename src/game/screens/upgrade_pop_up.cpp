/*
 * Keeps the upgrade buttons in step with the stored data. Opening subscribes to the currency
 * event, wires and refreshes the buttons, then draws the free offer; each currency change repeats
 * the refresh and the draw. One flag holds the draw to a single offer until closing clears it.
 */
#include "game/screens/upgrade_pop_up.h"

#include "engine/core/random.h"
#include "game/core/game_config.h"
#include "game/core/game_data.h"
#include "game/screens/upgrade_base.h"

void UpgradePopUp::Open() {
    ContentBase::Open();
    Initialize();
}

void UpgradePopUp::Close() {
    ContentBase::Close();
    Dispose();
}

// The event is static and outlives this object, so destruction without a Close must unsubscribe
// too.
void UpgradePopUp::OnDestroyed() {
    UnregisterEvents();
}

void UpgradePopUp::Initialize() {
    RegisterEvents();
    for (const auto& ref : _upgrades) {
        if (UpgradeBase* upgrade = ref.Get()) {
            upgrade->AddListeners();
            upgrade->UpdateData();
        }
    }
    ChooseRandomRewarded();
}

void UpgradePopUp::Dispose() {
    UnregisterEvents();
    for (const auto& ref : _upgrades) {
        if (UpgradeBase* upgrade = ref.Get()) upgrade->RemoveListeners();
    }
    _rewardedButtonShow = false;
}

void UpgradePopUp::RegisterEvents() {
    // Opened twice without a close (a level rebuilt while it shows), it still listens once.
    UnregisterEvents();
    GameData::CurrencyChanged.Add(this, &UpgradePopUp::OnChanged);
}

void UpgradePopUp::UnregisterEvents() {
    while (GameData::CurrencyChanged.Remove(this, &UpgradePopUp::OnChanged)) {
    }
}

void UpgradePopUp::OnChanged() {
    for (const auto& ref : _upgrades) {
        if (UpgradeBase* upgrade = ref.Get()) upgrade->UpdateData();
    }
    // Comes after the refresh because UpdateData sets the same alpha and face that the ads state
    // changes.
    ChooseRandomRewarded();
}

void UpgradePopUp::ChooseRandomRewarded() {
    const GameConfig* config = GameConfig::Instance();
    if (!config || !config->AdsAvailable() || _rewardedButtonShow) return;
    std::vector<UpgradeBase*> candidates;
    for (const auto& ref : _upgrades) {
        UpgradeBase* upgrade = ref.Get();
        if (upgrade && upgrade->CurrencyAmount() < upgrade->UpgradePrice() &&
            upgrade->Level() < upgrade->MaxLevel())
            candidates.push_back(upgrade);
    }
    // The flag stays false here, so a later currency change can still bring the offer.
    if (candidates.empty()) return;
    engine::Random::Shuffle(candidates);
    candidates.front()->ToggleAdsAnimation(true);
    _rewardedButtonShow = true;
}
