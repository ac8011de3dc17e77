/*
 * Checks that the level reward and the shop prices grow in a straight line from values set in a
 * small scene. GameData's static setters write a level, the economy component reads it back when
 * asked for a price, and the result is compared with a worked number. The fixture gives each of
 * its tests its own loaded world, while the last test builds a world with upgrade maximums added.
 * Components must be registered before the scene loads, and GameData initialized after it, before
 * any price is read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "game/core/core_module.h"
#include "game/core/economy_controller.h"
#include "game/core/game_data.h"
#include "game/flow/spine_test_world.h"
#include "game/screens/rewards_module.h"

namespace {

using nlohmann::json;

// The worked values: reward 100 + 20 per level, skins 500 + 250, upgrades 50 + 25, 60 + 30, 70 + 35.
json EconomyScene() {
    // The controllers object comes first because the stored-level test appends a GameConfig to
    // objects[0]. Without that addition the scene sets no maximum upgrade level.
    return json::parse(R"({"objects": [{"name": "Controllers", "components": [
        {"type": "GameData"},
        {"type": "EconomyController", "_earnedInitialPrice": 100, "_increaseIncomePerLevel": 20,
         "_growthRateInitialPrice": 50, "_growthPriceIncreasePerLevel": 25,
         "_durabilityInitialPrice": 60, "_durabilityPriceIncreasePerLevel": 30,
         "_incomeInitialPrice": 70, "_incomePriceIncreasePerLevel": 35,
         "_skinInitialPrice": 500, "_increaseSkinPrice": 250}]}]})");
}

class EconomyTest : public ::testing::Test {
protected:
    // The order matters: the scene names its components by type, so the types are registered
    // before Load, and both Instance() calls need the components that Load creates. The assertion
    // stops a test here rather than letting it use a null controller.
    void SetUp() override {
        RegisterRewardsComponents();
        world.Load(EconomyScene());
        GameData::Instance()->Initialize();
        economy = EconomyController::Instance();
        ASSERT_NE(economy, nullptr);
    }

    SpineTestWorld world;
    // Points into the loaded world and owns nothing.
    EconomyController* economy = nullptr;
};

// With nothing stored, the levels count as 1 and no skin is unlocked, so no step is added to any
// start value.
TEST_F(EconomyTest, FirstRunReturnsEveryStartValue) {
    EXPECT_EQ(economy->GetEarnedAmount(), 100);
    EXPECT_EQ(economy->GetRandomSkinPrice(), 500);
    EXPECT_EQ(economy->GetGrowthUpgradePrice(), 50);
    EXPECT_EQ(economy->GetDurabilityUpgradePrice(), 60);
    EXPECT_EQ(economy->GetIncomeUpgradePrice(), 70);
}

TEST_F(EconomyTest, RewardFollowsTheLevelNumberOnly) {
    struct Case {
        int level;
        int incomeLevel;
        int expected;
    };
    // Level 5 gives 100 + 20 * 4 = 180, and income level 9 leaves that unchanged. Levels 0 and -1
    // are paid like level 1, so the reward does not fall below 100.
    const Case cases[] = {{1, 1, 100}, {5, 1, 180}, {5, 9, 180}, {2, 1, 120}, {0, 1, 100}, {-1, 1, 100}};
    for (const Case& c : cases) {
        GameData::SetLevel(c.level);
        GameData::SetIncomeUpgradeLevel(c.incomeLevel);
        EXPECT_EQ(economy->GetEarnedAmount(), c.expected)
            << "level " << c.level << ", income " << c.incomeLevel;
    }
}

TEST_F(EconomyTest, EachUpgradePriceFollowsItsOwnLevel) {
    struct Case {
        const char* name;
        // std::function lets the static setters and the lambdas that capture the fixture share one
        // table.
        std::function<void(int)> setLevel;
        std::function<int()> price;
        int atLevel1;
        int atLevel4;
    };
    // Level 4 is three steps above the start: 50 + 25 * 3 = 125, 60 + 30 * 3 = 150 and 70 + 35 * 3
    // = 175.
    const Case cases[] = {
        {"growth", GameData::SetSnowballGrowthRateUpgradeLevel,
         [this] { return economy->GetGrowthUpgradePrice(); }, 50, 125},
        {"durability", GameData::SetSnowballDurabilityUpgradeLevel,
         [this] { return economy->GetDurabilityUpgradePrice(); }, 60, 150},
        {"income", GameData::SetIncomeUpgradeLevel, [this] { return economy->GetIncomeUpgradePrice(); }, 70,
         175},
    };
    for (const Case& c : cases) {
        c.setLevel(1);
        EXPECT_EQ(c.price(), c.atLevel1) << c.name;
        c.setLevel(4);
        EXPECT_EQ(c.price(), c.atLevel4) << c.name;
    }
    // Raising one upgrade leaves the others' prices alone.
    GameData::SetSnowballGrowthRateUpgradeLevel(1);
    // The loop left the levels at 4, so they return to 1 before income alone goes to 10.
    GameData::SetSnowballDurabilityUpgradeLevel(1);
    GameData::SetIncomeUpgradeLevel(10);
    EXPECT_EQ(economy->GetGrowthUpgradePrice(), 50);
    EXPECT_EQ(economy->GetDurabilityUpgradePrice(), 60);
}

// The count of unlocked skins sets the price, not their ids: item 4 as the first unlock gives 500
// + 250 * 1 = 750, and item 2 then gives 500 + 250 * 2 = 1000.
TEST_F(EconomyTest, SkinPriceRisesWithEveryUnlockedSkinAtOnce) {
    EXPECT_EQ(economy->GetRandomSkinPrice(), 500);
    GameData::UnlockedItems().Add(4);
    EXPECT_EQ(economy->GetRandomSkinPrice(), 750);
    GameData::UnlockedItems().Add(2);
    EXPECT_EQ(economy->GetRandomSkinPrice(), 1000);
}

// Linear(10, 5, 3) is 10 + 5 * 2 = 20. A result beyond the int range is held at the nearer limit,
// in both directions. Linear itself does not raise a low level to 1, as the kMin row shows; that
// happens before the prices are computed.
TEST(EconomyLinearTest, HoldsAtTheIntLimitsInsteadOfWrapping) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    EXPECT_EQ(EconomyController::Linear(10, 5, 1), 10);
    EXPECT_EQ(EconomyController::Linear(10, 5, 3), 20);
    EXPECT_EQ(EconomyController::Linear(10, -5, 3), 0);
    EXPECT_EQ(EconomyController::Linear(kMax, 1, 2), kMax);
    EXPECT_EQ(EconomyController::Linear(100, 60, kMax), kMax);
    EXPECT_EQ(EconomyController::Linear(100, 60, kMin), kMin);
}

// A stored level outside 1..max (an edited or damaged file) prices like the nearest real level:
// a stored -5 must not give a negative price that pays the buyer, nor 2^31-1 a wrapped one.
TEST(EconomyStoredLevelsTest, PricesAndIncomeOfStoredLevelsOutOfRangeAreThoseOfTheNearestRealLevel) {
    RegisterCoreComponents();
    RegisterRewardsComponents();
    SpineTestWorld world;
    json scene = EconomyScene();
    // The maximum of 6 supplies the upper bound: a stored 7 is priced as level 6, so growth costs
    // 50 + 25 * 5 = 175 and income 70 + 35 * 5 = 245.
    scene["objects"][0]["components"].push_back({{"type", "GameConfig"},
                                                 {"_upgrade1MaxLevel", 6},
                                                 {"_upgrade2MaxLevel", 6},
                                                 {"_upgrade3MaxLevel", 6}});
    world.Load(scene);
    GameData::Instance()->Initialize();
    const EconomyController& economy = *EconomyController::Instance();
    struct Case {
        int stored;
        int pricedAs;  // the real level, 1..6, whose prices apply
    };
    const Case cases[] = {{-5, 1},
                          {0, 1},
                          {1, 1},
                          {4, 4},
                          {6, 6},
                          {7, 6},
                          {std::numeric_limits<int>::max(), 6},
                          {std::numeric_limits<int>::min(), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        GameData::SetSnowballGrowthRateUpgradeLevel(c.stored);
        GameData::SetIncomeUpgradeLevel(c.stored);
        EXPECT_EQ(economy.GetGrowthUpgradePrice(), 50 + 25 * (c.pricedAs - 1));
        EXPECT_EQ(economy.GetIncomeUpgradePrice(), 70 + 35 * (c.pricedAs - 1));
        EXPECT_EQ(economy.GetEarnedAmount(), 100) << "level 1, and the scene sets no income bonus";
    }
}

}  // namespace
