#pragma once
// The Income upgrade button: raises the income level the player has bought.
#include <string_view>

#include "engine/core/event.h"
#include "game/screens/upgrade_base.h"

class IncomeUpgradeBehaviour : public UpgradeBase {
public:
    // Raised after every bought or free Income upgrade, once the new level is stored.
    static inline engine::Event<> IncomeUpgradeOccured;

    static void Describe(engine::Describer<IncomeUpgradeBehaviour>& d) { d.Base<UpgradeBase>(); }

    int Level() const override;         // GameData::IncomeUpgradeLevel, held to 1..MaxLevel
    int MaxLevel() const override;      // GameConfig::Upgrade3MaxLevel (0 without a config)
    int UpgradePrice() const override;  // EconomyController::GetIncomeUpgradePrice (unaffordable without one)
    void IncreaseLevel() override;      // stores level + 1, then raises IncomeUpgradeOccured
    std::string_view UpgradeName() const override { return "Income"; }
};
