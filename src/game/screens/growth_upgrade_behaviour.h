#pragma once
// The Growth upgrade button: makes the ball grow faster in snow.
#include <string_view>

#include "engine/core/event.h"
#include "game/screens/upgrade_base.h"

class GrowthUpgradeBehaviour : public UpgradeBase {
public:
    // Raised after every bought or free Growth upgrade, once the new level is stored.
    static inline engine::Event<> GrowthUpgradeOccured;

    static void Describe(engine::Describer<GrowthUpgradeBehaviour>& d) { d.Base<UpgradeBase>(); }

    int Level() const override;         // GameData::SnowballGrowthRateUpgradeLevel, held to 1..MaxLevel
    int MaxLevel() const override;      // GameConfig::Upgrade1MaxLevel (0 without a config)
    int UpgradePrice() const override;  // EconomyController::GetGrowthUpgradePrice (unaffordable without one)
    void IncreaseLevel() override;      // stores level + 1, then raises GrowthUpgradeOccured
    std::string_view UpgradeName() const override { return "Growth"; }
};
