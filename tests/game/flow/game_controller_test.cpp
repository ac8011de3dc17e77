/*
 * Checks how GameController chooses, builds and replaces levels, and which panel it opens when one
 * ends. Templates are written as assets, the scene lists them by short name, and initialising the
 * controller turns the stored level number into a position in that list. Without a fade in the
 * scene the level exists as soon as the call returns, but a replaced level lives on until the next
 * step. The tests read the outcome from the names of the built objects, the active screens and the
 * event log.
 */
#include "game/flow/game_controller.h"

#include <gtest/gtest.h>

#include "engine/data/component_registry.h"
#include "game/core/game_data.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/screen_probe.h"
#include "game/flow/spine_test_world.h"

namespace {

using nlohmann::json;

// The given name becomes the root object's name, which lets a test tell which template was built.
// The arrays are spelled out with json::array because nlohmann reads a brace list of
// string-and-value pairs as an object.
json LevelTemplate(const std::string& name) {
    return {
        {"objects", json::array({{{"name", name}, {"components", json::array({{{"type", "LevelBase"}}})}}})}};
}

// The controllers and screens of the real scene, without the fade: the level is built at once.
json Scene(const std::vector<std::string>& levels) {
    json scene = json::parse(R"({"objects": [
        {"name": "Controllers", "components": [{"type": "GameData"}, {"type": "GameController"}]}]})");
    // Index 1 is the GameController in the literal above, so the order of the components there
    // matters.
    scene["objects"][0]["components"][1]["_levels"] = levels;
    // The canvas becomes the second root, which is where the tests look for it after loading.
    scene["objects"].push_back(CanvasWithProbes());
    return scene;
}

class GameControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ComponentRegistry::Register<ScreenProbe>("ScreenProbe");
        for (const char* name : {"A", "B", "C", "D", "E"}) {
            // "B", for example, gives the asset Levels/Level_B.json with a root object named
            // "RunB".
            world.WriteAsset(std::string("Levels/Level_") + name + ".json",
                             LevelTemplate(std::string("Run") + name));
        }
    }

    // Nothing in this scene initialises the controllers, so it is done by hand, GameData first. A
    // test that needs a certain level must store it before calling this, because the level is
    // built inside Initialize.
    GameController& Start(const std::vector<std::string>& levels) {
        auto roots = world.Load(Scene(levels));
        canvasRoot = roots[1];
        GameData::Instance()->Initialize();
        GameController* controller = GameController::Instance();
        // ASSERT macros return without a value and cannot be used in a function that returns a
        // reference.
        EXPECT_NE(controller, nullptr);
        controller->Initialize();
        return *controller;
    }

    bool IsOpen(const char* screen) const { return canvasRoot->FindChild(screen)->IsActiveSelf(); }
    // A level marked for destruction is still found here until the world has stepped.
    std::vector<LevelBase*> LivingLevels() { return world.World().FindAll<LevelBase>(); }

    SpineTestWorld world;
    engine::SceneObject* canvasRoot = nullptr;
};

// Level numbers count from 1 and wrap: level 12 of 5 gives (12 - 1) % 5 = 1, the second entry. The
// smallest int has to be raised to 1 before the subtraction, which would overflow otherwise.
TEST(GameControllerSelection, LevelNumbersCycleThroughTheList) {
    struct Case {
        int level;
        int count;
        int index;
    };
    const Case cases[] = {
        {1, 5, 0},
        {2, 5, 1},
        {5, 5, 4},
        {6, 5, 0},
        {12, 5, 1},
        {1, 1, 0},
        {7, 1, 0},
        {4, 3, 0},
        {5, 3, 1},
        // Numbers below 1 play as level 1.
        {0, 5, 0},
        {-3, 5, 0},
        {std::numeric_limits<int>::min(), 5, 0},
        {std::numeric_limits<int>::max(), 5, (std::numeric_limits<int>::max() - 1) % 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " of " + std::to_string(c.count));
        EXPECT_EQ(GameController::LevelIndex(c.level, c.count), c.index);
    }
}

TEST_F(GameControllerTest, BuildsTheStoredLevelAndOpensTheStartPanel) {
    GameData::SetLevel(12);
    GameController& controller = Start({"A", "B", "C", "D", "E"});
    ASSERT_NE(controller.CurrentLevel(), nullptr);
    EXPECT_EQ(controller.CurrentLevel()->Object().Name(), "RunB");
    EXPECT_EQ(controller.CurrentLevel()->Object().Parent(), nullptr);  // a new root of the scene
    EXPECT_TRUE(IsOpen("Start"));
    const auto built = world.Events("level_built");
    ASSERT_EQ(built.size(), 1u);
    // The log keeps the player's own number, 12, not the list position 1, and the short name from
    // the list, not the object's name "RunB".
    EXPECT_EQ(built[0]["level"], 12);
    EXPECT_EQ(built[0]["name"], "B");
    EXPECT_EQ(world.Events("panel_opened").back()["panel"], "Start");
}

TEST_F(GameControllerTest, RetryRebuildsTheSameLevelAndNextLevelTheFollowingOne) {
    GameController& controller = Start({"A", "B", "C"});
    LevelBase* first = controller.CurrentLevel();
    controller.CreateCurrentLevel();  // retry
    EXPECT_NE(controller.CurrentLevel(), first);
    EXPECT_EQ(controller.CurrentLevel()->Object().Name(), "RunA");
    EXPECT_EQ(LivingLevels().size(), 2u);  // the old one goes at the end of the frame
    world.Step();
    EXPECT_EQ(LivingLevels(), std::vector<LevelBase*>{controller.CurrentLevel()});

    // The controller does not advance by itself. CreateCurrentLevel builds whatever number is
    // stored, so going from 1 to 2 moves the choice from "A" to "B".
    GameData::SetLevel(GameData::Level() + 1);
    controller.CreateCurrentLevel();
    world.Step();
    EXPECT_EQ(controller.CurrentLevel()->Object().Name(), "RunB");
    EXPECT_EQ(LivingLevels().size(), 1u);
}

// Level 1 starts at the first entry and the search walks on from there: one template uses an
// unknown component, one has no asset, one loads but holds no LevelBase. The fourth entry is the
// first that can be played.
TEST_F(GameControllerTest, UnusableTemplatesAreSkippedInPlayingOrder) {
    world.WriteAsset("Levels/Level_Broken.json", json::parse(R"({"objects": [
        {"name": "Run", "components": [{"type": "NoSuchComponent"}]}]})"));
    world.WriteAsset("Levels/Level_Rootless.json", json::parse(R"({"objects": [{"name": "NoLevelBase"}]})"));
    GameController& controller = Start({"Broken", "Missing", "Rootless", "C"});
    ASSERT_NE(controller.CurrentLevel(), nullptr);
    EXPECT_EQ(controller.CurrentLevel()->Object().Name(), "RunC");
    EXPECT_EQ(world.Events("level_built").back()["name"], "C");
    world.Step();
    EXPECT_EQ(world.World().FindObject("NoLevelBase"), nullptr);  // the half-usable copy is removed
    EXPECT_EQ(GameData::Level(), 1);                              // progress is untouched
}

TEST(GameControllerEdge, WithNoUsableLevelTheStartPanelStillOpens) {
    for (const std::vector<std::string>& levels :
         {std::vector<std::string>{}, std::vector<std::string>{"Missing"}}) {
        SCOPED_TRACE(levels.size());
        // A new world for each list keeps the controllers and the log of one round out of the
        // next.
        SpineTestWorld fresh;
        engine::ComponentRegistry::Register<ScreenProbe>("ScreenProbe");
        auto roots = fresh.Load(Scene(levels));
        GameData::Instance()->Initialize();
        GameController::Instance()->Initialize();
        EXPECT_EQ(GameController::Instance()->CurrentLevel(), nullptr);
        EXPECT_TRUE(roots[1]->FindChild("Start")->IsActiveSelf());
        EXPECT_TRUE(fresh.Events("level_built").empty());
    }
}

// The pop-ups are opened first to show both sides of the clean-up: Upgrade is closed before the
// result is shown, NoInternet stays.
TEST_F(GameControllerTest, TheEndOfALevelClosesPopUpsAndOpensTheResultPanel) {
    GameController& controller = Start({"A"});
    CanvasController& canvas = *CanvasController::Instance();
    canvas.OpenPopUp(PopUpType::NoInternet);
    canvas.OpenPopUp(PopUpType::Upgrade);
    controller.CurrentLevel()->CompleteLevel(false);
    world.Step();
    EXPECT_TRUE(IsOpen("Lose"));
    EXPECT_FALSE(IsOpen("Start"));
    EXPECT_FALSE(IsOpen("Upgrade"));
    EXPECT_TRUE(IsOpen("NoInternet"));
    // The lost level stays lost: a later win (the finish line, the debug panel) opens nothing.
    const std::size_t opened = world.Events("panel_opened").size();
    // The first result stands. The second call must neither log a completion nor open a panel, and
    // three steps leave time for a late reaction to show.
    controller.CurrentLevel()->CompleteLevel(true);
    world.Step(3);
    EXPECT_TRUE(IsOpen("Lose"));
    EXPECT_FALSE(IsOpen("Win"));
    EXPECT_EQ(world.Events("panel_opened").size(), opened);
    const auto completed = world.Events("level_completed");
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0]["success"], false);
    // The rebuilt level has a result of its own to decide.
    controller.CreateCurrentLevel();
    controller.CurrentLevel()->CompleteLevel(true);
    world.Step();
    EXPECT_TRUE(IsOpen("Win"));
}

// The event is static and outlives the controller, so a handler left behind would be called on a
// destroyed object at the next level's end. Other listeners may exist, so the test compares counts
// and does not expect zero.
TEST_F(GameControllerTest, ADestroyedControllerNoLongerListens) {
    GameController& controller = Start({"A"});
    const std::size_t listeners = LevelBase::LevelCompleted.ListenerCount();
    world.World().Destroy(controller.Object());
    // Destruction waits for the step, and the controller reference must not be used after it.
    world.Step();
    EXPECT_EQ(LevelBase::LevelCompleted.ListenerCount(), listeners - 1);
}

}  // namespace
