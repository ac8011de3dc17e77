// How a real level ends: the first end (the finish line or the size check) decides it,
// and a ball that has lost stays lost however far it rolls. The level is built from its
// template by the game controller, as in the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/event_log.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/prefs.h"
#include "engine/render/gl_context.h"
#include "engine/render/screen.h"
#include "game/core/game_data.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_base.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/game_end_finish_trigger_behaviour.h"
#include "game/gameplay/game_end_trigger_behaviour.h"
#include "game/gameplay/gameplay_fixture.h"
#include "game/gameplay/snowball_move_controller.h"

namespace {

namespace fs = std::filesystem;

// A level's ground makes GL render targets, so the program needs a context: the one
// already current, or a small hidden one kept for the rest of the run.
void RequireGlContext() {
    static std::unique_ptr<engine::GlContext> own;
    if (engine::GlContext::Current() || own) return;
    engine::Resources::ClearCache();  // touch the cache first so it outlives the context
    engine::GlContext::Options options;
    options.width = 64;
    options.height = 64;
    options.hidden = true;
    const int width = engine::Screen::Width();
    const int height = engine::Screen::Height();
    own = std::make_unique<engine::GlContext>(options);
    engine::Screen::SetSize(width, height);  // the tests after this one expect the game's window
}

// What the test does to the ball between checks.
enum class Step {
    EnterFinishArea,  // into the finish area's entry trigger
    Shrink,           // below the losing size
    CrossFinishLine,  // into the finish-line trigger
    BackOnTheRun,     // out of every finish trigger, onto the run
};

class LevelEndTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        RequireGlContext();
        std::string pattern = (fs::temp_directory_path() / "level_end_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
        engine::Prefs::Open(scratch / "prefs.json");
        engine::Prefs::EraseAll();
        handle = LevelBase::LevelCompleted.Add([this](bool success) { outcomes.push_back(success); });
        Load(R"({"objects": [{"name": "Controllers", "components": [
                {"type": "GameData"}, {"type": "GameController", "_levels": ["Meadow"]}]}]})");
        GameData::Instance()->Initialize();
        GameController::Instance()->Initialize();
        Frames(2);
        ball = world.FindFirst<SnowballMoveController>();
        ASSERT_NE(ball, nullptr);
        body = ball->Get<engine::RigidBody>();
        // Free of the start pad and of gravity, so that only the test moves it.
        body->SetKinematic(false);
        body->SetUseGravity(false);
    }
    void TearDown() override {
        LevelBase::LevelCompleted.Remove(handle);
        engine::Prefs::EraseAll();
        std::error_code ec;
        fs::remove_all(scratch, ec);
        GameplayFixture::TearDown();
    }

    // Places the ball 2 m above the object's origin, at rest.
    void PutBallAt(const char* objectName) {
        const engine::SceneObject* target = world.FindObject(objectName);
        ASSERT_NE(target, nullptr) << objectName;
        body->Teleport(target->GetTransform().Position() + glm::vec3(0.0f, 2.0f, 0.0f),
                       glm::quat(1, 0, 0, 0));
        body->SetVelocity(glm::vec3(0.0f));
    }

    void Do(Step step) {
        switch (step) {
            case Step::EnterFinishArea:
                PutBallAt("EntryTrigger");
                break;
            case Step::Shrink:
                ball->GetTransform().SetLocalScale(glm::vec3(0.45f));
                break;
            case Step::CrossFinishLine:
                PutBallAt("FinishLine");
                break;
            case Step::BackOnTheRun:
                PutBallAt("Ground3");
                break;
        }
        Frames(4);  // the trigger notices it and the completion is raised at the tweens' next update
    }

    fs::path scratch;
    engine::Event<bool>::Handle handle{};
    std::vector<bool> outcomes;
    SnowballMoveController* ball = nullptr;
    engine::RigidBody* body = nullptr;
};

TEST_F(LevelEndTest, TheFirstEndDecidesTheLevelAndALostRunStaysLost) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<bool> outcomes;  // LevelCompleted payloads, in order
    };
    using S = Step;
    const Case cases[] = {
        {"shrunk on the run, and staying small", {S::Shrink, S::BackOnTheRun, S::BackOnTheRun}, {false}},
        {"the finish line crossed twice",
         {S::EnterFinishArea, S::CrossFinishLine, S::BackOnTheRun, S::CrossFinishLine},
         {true}},
        // The first end decides: a second one (the size check or the line) changes nothing.
        {"shrunk in the finish area, then over the line",
         {S::EnterFinishArea, S::Shrink, S::CrossFinishLine, S::BackOnTheRun, S::CrossFinishLine},
         {true}},
        {"over the line, then shrunk",
         {S::EnterFinishArea, S::CrossFinishLine, S::Shrink, S::BackOnTheRun},
         {true}},
        // A lost run is lost: rolling on into the finish area and over the line wins nothing.
        {"shrunk on the run, then into the finish area and over the line",
         {S::Shrink, S::EnterFinishArea, S::CrossFinishLine},
         {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh level with every flag false. The old one goes first, as in the game, where a
        // level is replaced inside a frame and gone before the next physics step.
        world.Destroy(GameController::Instance()->CurrentLevel()->Object());
        Frames(1);
        GameController::Instance()->CreateCurrentLevel();
        Frames(2);
        outcomes.clear();
        ball = world.FindFirst<SnowballMoveController>();
        ASSERT_NE(ball, nullptr);
        body = ball->Get<engine::RigidBody>();
        body->SetKinematic(false);
        body->SetUseGravity(false);
        for (Step step : c.steps) Do(step);
        Frames(30);
        EXPECT_EQ(outcomes, c.outcomes);
    }
}

TEST_F(LevelEndTest, TheEntryTriggerMarksTheBallOnceAndTheFinishLineOnlyAnswersTheBall) {
    const auto* entry = world.FindFirst<GameEndTriggerBehaviour>();
    const auto* finish = world.FindFirst<GameEndFinishTriggerBehaviour>();
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(finish, nullptr);
    EXPECT_FALSE(ball->Get<GameControl>()->IsGameEndStarted);
    Do(Step::EnterFinishArea);
    EXPECT_TRUE(entry->IsTriggered());
    EXPECT_TRUE(ball->Get<GameControl>()->IsGameEndStarted);
    EXPECT_FALSE(finish->IsTriggered());
    EXPECT_TRUE(outcomes.empty());
}

// Repro on Forest: lost 10 units before the finish area, then won 4.1 s later at the line.
TEST_F(LevelEndTest, ABallThatHasLostStartsNoCrowdAndWinsNothingAtTheLine) {
    std::vector<std::string> events;
    engine::EventLog::SetListener(
        [&events](const nlohmann::json& record) { events.push_back(record["event"]); });
    auto logged = [&events](const char* name) { return std::count(events.begin(), events.end(), name); };
    Do(Step::Shrink);
    ASSERT_TRUE(ball->Get<GameControl>()->HasLost());
    Do(Step::EnterFinishArea);
    EXPECT_FALSE(ball->Get<GameControl>()->IsGameEndStarted) << "a later shrink must not count as a win";
    EXPECT_EQ(logged("game_end_started"), 0) << "the crowd does not start running";
    Do(Step::CrossFinishLine);
    Frames(30);
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_TRUE(GameController::Instance()->CurrentLevel()->IsLost());
    EXPECT_EQ(logged("level_completed"), 1);
    engine::EventLog::SetListener(nullptr);
}

}  // namespace
