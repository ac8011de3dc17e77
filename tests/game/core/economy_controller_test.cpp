// The reward of a won level is a credit: at extreme stored or designed values it stops at the
// int maximum instead of wrapping round to a loss of coins.
#include "game/core/economy_controller.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/core/game_data.h"
#include "game/flow/spine_test_world.h"
#include "game/screens/rewards_module.h"

namespace {

// The rewards components are registered before the scene that is loaded with them. `fields`
// follows a comma in the JSON, so it must hold at least one member. The returned controller lives
// in `world`, which has to outlast the reference.
EconomyController& LoadEconomy(SpineTestWorld& world, const std::string& fields) {
    RegisterRewardsComponents();
    world.Load(nlohmann::json::parse(R"({"objects": [{"name": "Controllers", "components": [
        {"type": "GameData"}, {"type": "EconomyController", )" +
                                     fields + "}]}]}"));
    GameData::Instance()->Initialize();
    return *EconomyController::Instance();
}

TEST(EarnedAmount, TheRewardIsClampedNeverWrapped) {
    struct Case {
        const char* name;
        std::string fields;
        int level;
        int incomeLevel;
        int expected;
    };
    // The first case gives 216: 100 plus four steps of 20 for level 5 is 180, and two steps of 10
    // percent for income level 3 add 36. In the last case a negative level multiplies the step, so
    // the sum falls far below the range and must stop at INT_MIN.
    const Case cases[] = {
        {"ordinary values", R"("_earnedInitialPrice": 100, "_increaseIncomePerLevel": 20,
                               "_incomeBonusPercentPerLevel": 10)",
         5, 3, 216},
        {"a base beyond the int range",
         R"("_earnedInitialPrice": 2147483647, "_increaseIncomePerLevel": 2147483647)", 2147483647, 1,
         INT_MAX},
        {"a bonus beyond 64 bits",
         R"("_earnedInitialPrice": 2147483647, "_incomeBonusPercentPerLevel": 2147483647)", 1, 2147483647,
         INT_MAX},
        {"a bonus beyond the int range",
         R"("_earnedInitialPrice": 1000000, "_incomeBonusPercentPerLevel": 1000)", 1, 1000, INT_MAX},
        {"a base below the int range",
         R"("_earnedInitialPrice": -2147483648, "_increaseIncomePerLevel": 2147483647)", -2147483647, 1,
         INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so the controller is built from that case's fields and not
        // left over from the one before.
        SpineTestWorld world;
        EconomyController& economy = LoadEconomy(world, c.fields);
        GameData::SetLevel(c.level);
        GameData::SetIncomeUpgradeLevel(c.incomeLevel);
        EXPECT_EQ(economy.GetEarnedAmount(), c.expected);
    }
}

}  // namespace
