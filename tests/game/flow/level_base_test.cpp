/*
 * Checks how a level reports its end: CompleteLevel keeps the first result, and a static event
 * passes it to listeners on a later frame. The fixture subscribes to that event and collects what
 * it hears, while the tests step the world to let the delay run out. Because the event is static,
 * it outlives single levels and is shared by them.
 */
#include "game/flow/level_base.h"

#include <gtest/gtest.h>

#include <optional>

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
    // The handler captures this fixture, so it must leave the static event before the next test
    // raises it.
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
    // These frames bring the total to 125, about 2.08 real seconds, which is past the delay of 2.
    world.Step(10);
    EXPECT_EQ(heard, std::vector<bool>{true});
    // The game clock never moved, so the delay cannot have been counted on it.
    EXPECT_EQ(world.World().GetClock().GameSeconds(), 0.0);
}

TEST_F(LevelBaseTest, TheEventFiresAfterTheLevelIsGone) {
    level->CompleteLevel(true, 0.5f);
    world.World().Destroy(level->Object());
    // 40 frames are about 0.67 seconds, enough for the 0.5 second delay to end after the level was
    // destroyed.
    world.Step(40);
    EXPECT_EQ(heard, (std::vector<bool>{true}));
}

// Collect, reopen, collect paid a reward twice: the first end of a level decides it.
TEST_F(LevelBaseTest, OnlyTheFirstCompletionOfALevelCounts) {
    struct Case {
        const char* what;
        bool first;
        float firstDelay;
        bool second;
    };
    const Case cases[] = {
        {"won, then won again", true, 0.0f, true},
        {"lost, then won at the finish line", false, 0.0f, true},
        {"won, then lost", true, 0.0f, false},
        {"a delayed win, then an immediate loss before it fires", true, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A result stays with its level for good, so every case needs a new one.
        LevelBase& fresh = *world
                                .Load(nlohmann::json::parse(R"({"objects": [
            {"name": "Level", "components": [{"type": "LevelBase"}]}]})"))[0]
                                ->Get<LevelBase>();
        heard.clear();
        // The event log keeps growing over the cases, so each compares against its length at the
        // start.
        const std::size_t logged = world.Events("level_completed").size();
        EXPECT_FALSE(fresh.HasResult());
        fresh.CompleteLevel(c.first, c.firstDelay);
        fresh.CompleteLevel(c.second);
        // Long enough for both calls to fire. In the last case the loss has no delay and would be
        // heard before the win, so a single entry shows it was dropped.
        world.Step(40);
        EXPECT_EQ(heard, std::vector<bool>{c.first});
        EXPECT_EQ(fresh.Result(), std::optional<bool>(c.first));
        EXPECT_EQ(fresh.IsLost(), !c.first);
        const auto completed = world.Events("level_completed");
        ASSERT_EQ(completed.size(), logged + 1) << "a later end logs nothing";
        EXPECT_EQ(completed.back()["success"], c.first);
    }
}

TEST_F(LevelBaseTest, EveryLevelInstanceHasItsOwnResult) {
    level->CompleteLevel(false);
    LevelBase& next = *world
                           .Load(nlohmann::json::parse(R"({"objects": [
        {"name": "Next", "components": [{"type": "LevelBase"}]}]})"))[0]
                           ->Get<LevelBase>();
    next.CompleteLevel(true);
    world.Step();
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

}  // namespace
