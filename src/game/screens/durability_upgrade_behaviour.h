#pragma once
// The Durability upgrade button: makes the ball heavier, so hazards and pushes move it less.
#include <string_view>

#include "engine/core/event.h"
#include "game/screens/upgrade_base.h"

class DurabilityUpgradeBehaviour : public UpgradeBase {
public:
    // Raised after every bought or free Durability upgrade, once the new level is stored.
    static inline engine::Event<> DurabilityUpgradeOccured;

    static void Describe(engine::Describer<DurabilityUpgradeBehaviour>& d) { d.Base<UpgradeBase>(); }

    int Level() const override;     // GameData::SnowballDurabilityUpgradeLevel, held to 1..MaxLevel
    int MaxLevel() const override;  // GameConfig::Upgrade2MaxLevel (0 without a config)
    int UpgradePrice()
        const override;             // EconomyController::GetDurabilityUpgradePrice (unaffordable without one)
    void IncreaseLevel() override;  // stores level + 1, then raises DurabilityUpgradeOccured
    std::string_view UpgradeName() const override { return "Durability"; }
};
