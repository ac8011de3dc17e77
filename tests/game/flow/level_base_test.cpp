#include "game/flow/level_base.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "game/flow/spine_test_world.h"

namespace {

class LevelBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        level = world
                    .Load(nlohmann::json::parse(R"({"objects": [
            {"name": "Level", "components": [{"type": "LevelBase"}]}]})"))[0]
                    ->Get<LevelBase>();
        handle = LevelBase::LevelCompleted.Add([this](bool success) { heard.push_back(success); });
    }
    void TearDown() override { LevelBase::LevelCompleted.Remove(handle); }

    SpineTestWorld world;
    LevelBase* level = nullptr;
    engine::Event<bool>::Handle handle = 0;
    std::vector<bool> heard;
};

TEST_F(LevelBaseTest, CompleteLevelNeverRaisesInsideTheCall) {
    level->CompleteLevel(false);
    EXPECT_TRUE(heard.empty());
    world.Step();
    EXPECT_EQ(heard, std::vector<bool>{false});
    world.Step(10);
    EXPECT_EQ(heard.size(), 1u);  // one raise per call
}

TEST_F(LevelBaseTest, TheDelayCountsRealTimeEvenWhenTheGameIsFrozen) {
    engine::Time::SetScale(0.0f);
    level->CompleteLevel(true, 2.0f);
    world.Step(115);  // 1.92 real seconds
    EXPECT_TRUE(heard.empty());
    world.Step(10);
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_EQ(world.World().GetClock().GameSeconds(), 0.0);
}

TEST_F(LevelBaseTest, TheEventFiresAfterTheLevelIsGone) {
    level->CompleteLevel(true, 0.5f);
    level->CompleteLevel(false, 0.5f);
    world.World().Destroy(level->Object());
    world.Step(40);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

}  // namespace
