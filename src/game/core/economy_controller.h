#pragma once
// Computes the game's prices and rewards from the stored counters: the reward of a won
// level, the price of the next random skin and the prices of the three upgrades. Each is
// a start value plus a step per counter value above 1, both set in the scene; nothing is
// cached and nothing is written, so a purchase changes the next price at once.
#include "engine/data/type_description.h"
#include "game/flow/singleton.h"

class EconomyController : public Singleton<EconomyController> {
public:
    // Reward for winning the level being played (GameData::Level, at least 1), held within the int range.
    int GetEarnedAmount() const;
    int GetRandomSkinPrice() const;  // next random skin, from the number of unlocked skins
    // The next upgrade of each kind, from its stored level held to 1..its maximum.
    int GetGrowthUpgradePrice() const;
    int GetDurabilityUpgradePrice() const;
    int GetIncomeUpgradePrice() const;

    // start + step × (counter − 1), held to the int range: a wrapped price would turn
    // negative and make a purchase pay out.
    static int Linear(int start, int step, int counter);

    static void Describe(engine::Describer<EconomyController>& d) {
        d.Field("_earnedInitialPrice", &EconomyController::_earnedInitialPrice)
            .Field("_growthRateInitialPrice", &EconomyController::_growthRateInitialPrice)
            .Field("_durabilityInitialPrice", &EconomyController::_durabilityInitialPrice)
            .Field("_incomeInitialPrice", &EconomyController::_incomeInitialPrice)
            .Field("_increaseIncomePerLevel", &EconomyController::_increaseIncomePerLevel)
            .Field("_growthPriceIncreasePerLevel", &EconomyController::_growthPriceIncreasePerLevel)
            .Field("_durabilityPriceIncreasePerLevel", &EconomyController::_durabilityPriceIncreasePerLevel)
            .Field("_incomePriceIncreasePerLevel", &EconomyController::_incomePriceIncreasePerLevel)
            .Field("_skinInitialPrice", &EconomyController::_skinInitialPrice)
            .Field("_increaseSkinPrice", &EconomyController::_increaseSkinPrice)
            .Field("_incomeBonusPercentPerLevel", &EconomyController::_incomeBonusPercentPerLevel);
    }

private:
    int _earnedInitialPrice = 0;
    int _growthRateInitialPrice = 0;
    int _durabilityInitialPrice = 0;
    int _incomeInitialPrice = 0;
    int _increaseIncomePerLevel = 0;
    int _growthPriceIncreasePerLevel = 0;
    int _durabilityPriceIncreasePerLevel = 0;
    int _incomePriceIncreasePerLevel = 0;
    int _skinInitialPrice = 0;
    int _increaseSkinPrice = 0;
    // What each income upgrade level above 1 adds to the reward of a won level, in percent;
    // without it a bought income upgrade would change nothing.
    int _incomeBonusPercentPerLevel = 0;
};
