// The autoplay bot's choice of upgrade on the start screen.
#include <gtest/gtest.h>

#include <string>

#include "game/autoplay/autoplay_shopper.h"
#include "game/core/game_data.h"
#include "game/screens/upgrade_base.h"
#include "game/screens/upgrade_pop_up.h"
#include "shop_fixture.h"

namespace {

// Each case gets a fresh world, in which only the growth level, the currency and the reserve vary.
// The growth price of 50 at level 1 decides most outcomes.
TEST(AutoplayShopperTest, BuysTheCheapestAffordableUpgradeThatKeepsTheReserve) {
    struct Case {
        const char* name;
        int currency;
        int reserve;
        int growthLevel;       // 1: costs 50; the maximum (30): not for sale
        const char* expected;  // upgrade type name, or "" for none
    };
    // The reserve is what must remain after buying. With 100 in hand and a growth price of 50,
    // exactly 50 is left, so a reserve of 50 allows the purchase and 51 rules it out.
    const Case cases[] = {
        {"all affordable", 1000, 0, 1, "Growth"},
        {"only the cheapest", 55, 0, 1, "Growth"},
        {"the cheapest is maxed", 1000, 0, 30, "Durability"},
        {"reserve leaves the cheapest", 100, 50, 1, "Growth"},
        {"reserve too high", 100, 51, 1, ""},
        {"nothing affordable", 49, 0, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpineTestWorld world;
        shop_test::RegisterTypes();
        nlohmann::json scene = {
            {"objects", {shop_test::Controllers(false, 30), shop_test::UpgradePopUpObject()}}};
        UpgradePopUp* popUp = world.Load(scene)[1]->Get<UpgradePopUp>();
        shop_test::InitializeData();
        // Set after InitializeData and before Open, so the pop-up opens on the values of this
        // case.
        GameData::SetSnowballGrowthRateUpgradeLevel(c.growthLevel);
        GameData::SetCurrency(c.currency);
        // Even a reserve of 0 yields nothing here, since upgrades count only while the pop-up is
        // open.
        EXPECT_EQ(AutoplayShopper::CheapestAffordable(world.World(), 0), nullptr) << "the pop-up is closed";
        popUp->Open();
        UpgradeBase* chosen = AutoplayShopper::CheapestAffordable(world.World(), c.reserve);
        EXPECT_EQ(chosen ? std::string(chosen->UpgradeName()) : std::string(), c.expected);
    }
}

}  // namespace
