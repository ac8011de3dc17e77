// What the player bought stays bought: every later ball grows faster and is heavier,
// and every later win pays more, by the stored upgrade levels.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/physics/rigid_body.h"
#include "engine/prefs/prefs.h"
#include "game/core/economy_controller.h"
#include "game/core/game_data.h"
#include "game/gameplay/gameplay_fixture.h"
#include "game/gameplay/snowball_scale_controller.h"

namespace {

// Starts from a GrowthAmount of 1 and a PlusVector of 0.5 so that the effect of the stored levels
// can be read straight from the fields.
const char* kBall = R"({"objects": [{"name": "Ball", "layer": "Ball", "transform": {"position": [0, 1, 0]},
   "components": [
    {"type": "RigidBody", "mass": 1, "isKinematic": true, "useGravity": false},
    {"type": "Collider", "shape": "sphere", "radius": 0.5},
    {"type": "SnowballScaleController", "PlusVector": [0.5, 0.5, 0.5], "GrowthAmount": 1,
     "_cameraDistanceRate": 100}]}]})";

const char* kEconomy = R"({"objects": [{"name": "Economy", "components": [
    {"type": "EconomyController", "_earnedInitialPrice": 100, "_increaseIncomePerLevel": 25,
     "_incomeBonusPercentPerLevel": 20}]}]})";

// Empties the preferences before and after each test, because stored levels are exactly what these
// tests vary.
class UpgradeCarryOverTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        engine::Prefs::EraseAll();
    }
    void TearDown() override {
        engine::Prefs::EraseAll();
        GameplayFixture::TearDown();
    }
};

TEST_F(UpgradeCarryOverTest, ANewBallStartsWithTheStoredGrowthAndDurabilityLevels) {
    struct Case {
        int growthLevel, durabilityLevel;
        float growthAmount, plusVector, massBonus;
    };
    // Growth level 3 gives 1 + 2 × 0.01 = 1.02, and the PlusVector is scaled by the same factor:
    // 0.5 × 1.02 = 0.51. Durability level 4 gives a mass bonus of 3 × 0.1 = 0.3. Level 1 adds
    // nothing in either case.
    for (const Case& c : {Case{1, 1, 1.0f, 0.5f, 0.0f}, Case{3, 1, 1.02f, 0.51f, 0.0f},
                          Case{1, 4, 1.0f, 0.5f, 0.3f}, Case{5, 5, 1.04f, 0.52f, 0.4f}}) {
        // Shows both levels as two digits: 31 means growth 3 and durability 1.
        SCOPED_TRACE(c.growthLevel * 10 + c.durabilityLevel);
        // The levels are stored before the ball is loaded, since a new ball must pick them up
        // without any purchase event.
        GameData::SetSnowballGrowthRateUpgradeLevel(c.growthLevel);
        GameData::SetSnowballDurabilityUpgradeLevel(c.durabilityLevel);
        engine::SceneObject& ball = Load(kBall);
        auto* grow = ball.Get<SnowballScaleController>();
        EXPECT_NEAR(grow->GrowthAmount, c.growthAmount, 1e-5f);
        EXPECT_NEAR(grow->PlusVector.x, c.plusVector, 1e-5f);
        // A growth step recomputes the mass from the size and keeps the durability bonus.
        grow->GrowthScale(2);
        const float scaleX = ball.GetTransform().LocalScale().x;
        // The expected mass is worked out from the scale the ball really has after the step, with
        // the bonus added on top. A step that overwrote the mass without the bonus would fail in
        // the cases with durability above 1.
        EXPECT_NEAR(ball.Get<engine::RigidBody>()->Mass(),
                    SnowballScaleController::MassFor(scaleX, 0.02f) + c.massBonus, 1e-4f);
        // The old ball is gone before the next pass stores other levels and loads its own.
        world.Destroy(ball);
        Frames(1);
    }
}

TEST_F(UpgradeCarryOverTest, EachIncomeLevelAddsItsShareToTheReward) {
    Load(kEconomy);
    GameData::SetLevel(3);  // 100 + 2 × 25 = 150 before the bonus
    struct Case {
        int incomeLevel, reward;
    };
    // Each income level above the first adds 20 percent of the 150: level 2 pays 150 × 1.2 = 180
    // and level 4 pays 150 × 1.6 = 240.
    for (const Case& c : {Case{1, 150}, Case{2, 180}, Case{4, 240}}) {
        GameData::SetIncomeUpgradeLevel(c.incomeLevel);
        EXPECT_EQ(EconomyController::Instance()->GetEarnedAmount(), c.reward) << c.incomeLevel;
    }
}

// A damaged stored level (an edited file) overflowed the growth maths and the ball fell forever.
TEST_F(UpgradeCarryOverTest, StoredLevelsOutOfRangeGrowTheBallAsTheNearestRealLevel) {
    // The configuration is loaded before any ball and caps all three upgrades at level 5, the
    // upper end of the range checked here.
    Load(R"({"objects": [{"name": "Config", "components": [{"type": "GameConfig",
        "_upgrade1MaxLevel": 5, "_upgrade2MaxLevel": 5, "_upgrade3MaxLevel": 5}]}]})");
    struct Case {
        int growthLevel, durabilityLevel;
        float growthAmount, massBonus;
    };
    const int kMin = std::numeric_limits<int>::min();
    const int kMax = std::numeric_limits<int>::max();
    // Anything above 5 counts as 5, giving 1 + 4 × 0.01 = 1.04 and a bonus of 0.4. Anything below
    // 1 counts as 1 and adds nothing. The last case limits growth 9 to 5 but leaves durability 3
    // alone, so the two are limited separately.
    for (const Case& c : {Case{kMax, kMax, 1.04f, 0.4f}, Case{kMin, kMin, 1.0f, 0.0f},
                          Case{-5, 0, 1.0f, 0.0f}, Case{9, 3, 1.04f, 0.2f}}) {
        SCOPED_TRACE(std::to_string(c.growthLevel) + " / " + std::to_string(c.durabilityLevel));
        GameData::SetSnowballGrowthRateUpgradeLevel(c.growthLevel);
        GameData::SetSnowballDurabilityUpgradeLevel(c.durabilityLevel);
        engine::SceneObject& ball = Load(kBall);
        auto* grow = ball.Get<SnowballScaleController>();
        EXPECT_NEAR(grow->GrowthAmount, c.growthAmount, 1e-5f);
        EXPECT_NEAR(grow->MassBonus, c.massBonus, 1e-5f);
        // The limit applies only where the level is used. The stored number stays as it was, even
        // when it is out of range.
        EXPECT_EQ(GameData::SnowballGrowthRateUpgradeLevel(), c.growthLevel) << "reading must not rewrite";
        world.Destroy(ball);
        Frames(1);
    }
}

}  // namespace
