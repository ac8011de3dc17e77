// Purchases on the upgrade pop-up reach the ball of the current level through the
// three upgrade events.
#include <gtest/gtest.h>

#include "engine/physics/rigid_body.h"
#include "engine/prefs/prefs.h"
#include "game/core/game_data.h"
#include "game/gameplay/gameplay_fixture.h"
#include "game/gameplay/snowball_move_controller.h"
#include "game/gameplay/snowball_scale_controller.h"
#include "game/screens/durability_upgrade_behaviour.h"
#include "game/screens/growth_upgrade_behaviour.h"
#include "game/screens/income_upgrade_behaviour.h"
#include "game/screens/upgrade_pop_up.h"
#include "shop_fixture.h"

namespace {

// The ball is kinematic and without gravity, so it stays where it is while purchases are made. It
// starts with a GrowthAmount of 1 and a mass of 1, the base for the expected values below.
const char* kBall = R"({"name": "Ball", "layer": "Ball", "transform": {"position": [0, 1, 0]},
   "components": [
    {"type": "RigidBody", "mass": 1, "isKinematic": true, "useGravity": false},
    {"type": "Collider", "shape": "sphere", "radius": 0.5},
    {"type": "SnowballMoveController", "DirectionSpeed": 10, "_yzVector": [0, 0, 0]},
    {"type": "SnowballScaleController", "PlusVector": [0.5, 0.5, 0.5], "GrowthAmount": 1,
     "_cameraDistanceRate": 100}]})";

// Puts the shop and a ball into one world, so a click on an upgrade button can be followed through
// to the ball's components.
class ShopBallTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        engine::Prefs::EraseAll();
        shop_test::RegisterTypes();
        // The order matters: SetUp takes root 1 as the pop-up and root 2 as the ball.
        nlohmann::json scene = {{"objects",
                                 {shop_test::Controllers(false, 30), shop_test::UpgradePopUpObject(),
                                  nlohmann::json::parse(kBall)}}};
        auto roots = engine::SceneLoader::LoadDocument(world, scene, "test.json");
        shop_test::InitializeData();
        popUp = roots[1]->Get<UpgradePopUp>();
        ball = roots[2];
        // Enough for every purchase in these tests, so no click fails for lack of money. It is set
        // before the pop-up opens.
        GameData::SetCurrency(10000);
        popUp->Open();
    }
    void TearDown() override {
        engine::Prefs::EraseAll();
        GameplayFixture::TearDown();
    }
    // Buys by clicking the upgrade's own button, as a player would, so price, level and event all
    // take part. The id must name a child of the pop-up, because the result is used without a
    // check.
    void Buy(const char* id) { popUp->Object().FindChild(id)->Get<UpgradeBase>()->GetButton()->Click(); }
    float GrowthAmount() const { return ball->Get<SnowballScaleController>()->GrowthAmount; }
    float Mass() const { return ball->Get<engine::RigidBody>()->Mass(); }

    UpgradePopUp* popUp = nullptr;
    engine::SceneObject* ball = nullptr;
};

TEST_F(ShopBallTest, EachPurchaseChangesTheWaitingBallAsItsUpgradeSays) {
    struct Case {
        const char* id;
        float growthAmount, mass;  // after the purchase
    };
    // The values add up from row to row. A growth purchase adds 0.01 to GrowthAmount and leaves
    // the mass, a durability purchase adds 0.1 to the mass and leaves the growth, and an income
    // purchase changes neither.
    const Case purchases[] = {{"growth", 1.01f, 1.0f},
                              {"growth", 1.02f, 1.0f},
                              {"durability", 1.02f, 1.1f},
                              {"income", 1.02f, 1.1f},
                              {"durability", 1.02f, 1.2f}};
    for (const Case& c : purchases) {
        SCOPED_TRACE(c.id);
        Buy(c.id);
        EXPECT_NEAR(GrowthAmount(), c.growthAmount, 1e-5f);
        EXPECT_NEAR(Mass(), c.mass, 1e-5f);
    }
    // Levels start at 1, so two growth, two durability and one income purchase end at 3, 3 and 2.
    EXPECT_EQ(GameData::SnowballGrowthRateUpgradeLevel(), 3);
    EXPECT_EQ(GameData::SnowballDurabilityUpgradeLevel(), 3);
    EXPECT_EQ(GameData::IncomeUpgradeLevel(), 2);
}

TEST_F(ShopBallTest, ADestroyedBallHearsNoFurtherPurchases) {
    // The events are static and outlive any ball. A count of 1 shows that the single ball in the
    // scene is the one listener of each.
    EXPECT_EQ(GrowthUpgradeBehaviour::GrowthUpgradeOccured.ListenerCount(), 1u);
    EXPECT_EQ(DurabilityUpgradeBehaviour::DurabilityUpgradeOccured.ListenerCount(), 1u);
    EXPECT_EQ(IncomeUpgradeBehaviour::IncomeUpgradeOccured.ListenerCount(), 1u);
    world.Destroy(*ball);
    // The frame lets the destruction take effect before the listeners are counted. A listener left
    // behind would be called by the purchase below for a ball that no longer exists.
    Frames(1);
    EXPECT_EQ(GrowthUpgradeBehaviour::GrowthUpgradeOccured.ListenerCount(), 0u);
    EXPECT_EQ(DurabilityUpgradeBehaviour::DurabilityUpgradeOccured.ListenerCount(), 0u);
    EXPECT_EQ(IncomeUpgradeBehaviour::IncomeUpgradeOccured.ListenerCount(), 0u);
    Buy("growth");  // nothing left to reach; the purchase itself still goes through
    EXPECT_EQ(GameData::SnowballGrowthRateUpgradeLevel(), 2);
}

}  // namespace
