/*
 * Lets GameManager bring the game up by itself as frames pass, where the controllers are otherwise
 * initialised by hand. Its start-up sets the frame rate and tween capacities, builds the stored
 * level behind the fade, opens the Start panel and leaves the connection watcher running. The
 * tests load one scene with all the controllers, advance the world by frames or seconds and read
 * the active screens and the event log. Further tests cover the buttons of the Start panel, saving
 * on pause, resume and quit, and a scene that holds nothing but the manager.
 */
#include "game/flow/game_manager.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/data/component_registry.h"
#include "engine/tween/tween_library.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_group.h"
#include "game/core/game_data.h"
#include "game/flow/game_controller.h"
#include "game/flow/internet_connection_controller.h"
#include "game/flow/screen_probe.h"
#include "game/flow/spine_test_world.h"

namespace {

// Every controller of start-up, the fade, and screens that record what happens to them.
const char* kStartScene = R"({"objects": [
    {"name": "Controllers", "components": [
        {"type": "GameManager"}, {"type": "GameData"},
        {"type": "GameConfig", "_internetCheckerAvailable": true},
        {"type": "GameController", "_levels": ["A", "B"]},
        {"type": "TransitionController", "_canvasGroup": "@overlay"},
        {"type": "InternetConnectionController", "_checkDelay": 3},
        {"type": "CanvasController",
         "_panels": {"keyData": [0, 1, 2, 3], "valueData": ["@game", "@lose", "@win", "@start"]},
         "_popUps": {"keyData": [0, 1, 2, 3], "valueData": ["@settings", "@noInternet", "@upgrade", "@skins"]}}]},
    {"name": "Screens", "children": [
        {"name": "Game", "id": "game", "active": false, "components": [{"type": "ScreenProbe"}]},
        {"name": "Lose", "id": "lose", "active": false, "components": [{"type": "ScreenProbe"}]},
        {"name": "Win", "id": "win", "active": false, "components": [{"type": "ScreenProbe"}]},
        {"name": "Start", "id": "start", "active": false, "components": [
            {"type": "StartPanel", "_levelText": "@levelText"}],
         "children": [
            {"name": "LevelText", "id": "levelText", "components": [{"type": "Label", "text": "Level ?"}]},
            {"name": "Settings", "components": [{"type": "Button",
                "onClick": [{"target": "@start:StartPanel", "method": "PressSettingsButton"}]}]},
            {"name": "Skins", "components": [{"type": "Button",
                "onClick": [{"target": "@start:StartPanel", "method": "PressSkinButton"}]}]}]},
        {"name": "Settings", "id": "settings", "active": false, "components": [{"type": "ScreenProbe"}]},
        {"name": "NoInternet", "id": "noInternet", "active": false, "components": [{"type": "ScreenProbe"}]},
        {"name": "Upgrade", "id": "upgrade", "active": false, "components": [{"type": "ScreenProbe"}]},
        {"name": "Skins", "id": "skins", "active": false, "components": [{"type": "ScreenProbe"}]},
        {"name": "Overlay", "id": "overlay", "components": [{"type": "UiGroup", "alpha": 1, "blocksPointer": false}]}]}]})";

// Loading is left to each test, so that one can store values such as the level number before
// start-up reads them. Screen works only after Load, because the root it searches is null until
// then.
class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ComponentRegistry::Register<ScreenProbe>("ScreenProbe");
        for (const char* name : {"A", "B"}) {
            world.WriteAsset(
                std::string("Levels/Level_") + name + ".json",
                {{"objects",
                  {{{"name", std::string("Run") + name}, {"components", {{{"type", "LevelBase"}}}}}}}});
        }
        // A fixed answer keeps the watcher's result independent of the machine's network. The
        // source is static, so TearDown sets it back to null for the tests that follow.
        InternetConnectionController::SetReachabilitySourceForTesting(
            [] { return engine::NetworkReachability::NotReachable; });
    }
    void TearDown() override { InternetConnectionController::SetReachabilitySourceForTesting(nullptr); }

    engine::SceneObject* Screen(const char* name) { return screens->FindChild(name); }
    // The second root holds the screens; the first holds the controllers.
    void Load() { screens = world.Load(nlohmann::json::parse(kStartScene))[1]; }

    SpineTestWorld world;
    engine::SceneObject* screens = nullptr;
};

// Flattens each event into one string so that a whole log can be compared at once. A
// "panel_opened" event for Start becomes "panel_opened:Start", while "level_built" has neither a
// panel nor a popup field and stays as it is.
std::vector<std::string> Names(const std::vector<nlohmann::json>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) {
        std::string name = e["event"];
        if (e.contains("panel")) name += ":" + e["panel"].get<std::string>();
        if (e.contains("popup")) name += ":" + e["popup"].get<std::string>();
        out.push_back(name);
    }
    return out;
}

TEST_F(GameManagerTest, StartUpBuildsTheStoredLevelBehindTheFadeAndOpensTheStartPanel) {
    // Level 2 of the two listed levels is the second one, "B", so the built object must be "RunB".
    GameData::SetLevel(2);
    Load();
    // A rate other than 60 is set first, so the 60 checked below must come from start-up.
    engine::Time::SetTargetFrameRate(30);
    world.Step();
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
    // Only a lower bound is checked, since a larger capacity serves as well.
    EXPECT_GE(engine::TweenLibrary::Of(world.World()).TweenCapacity(), 400u);
    EXPECT_GE(engine::TweenLibrary::Of(world.World()).SequenceCapacity(), 100u);
    EXPECT_NO_THROW(GameData::UnlockedItems());
    EXPECT_EQ(GameController::Instance()->CurrentLevel(), nullptr);  // still fading in
    // This outlasts the fade-in. The level is built only once the screen is covered, so it was
    // still null one frame after loading.
    world.StepSeconds(0.8);
    ASSERT_NE(GameController::Instance()->CurrentLevel(), nullptr);
    EXPECT_EQ(GameController::Instance()->CurrentLevel()->Object().Name(), "RunB");
    EXPECT_TRUE(Screen("Start")->IsActiveSelf());
    EXPECT_EQ(Screen("Start")->FindChild("LevelText")->Get<engine::Label>()->Text(), "Level 2");
    // Together with the 0.8 seconds before, about 3.1 seconds have passed: just over the check
    // delay of 3 and well short of a second check.
    world.StepSeconds(2.3);  // the watcher's first check, one interval after start-up
    // The whole log is compared, so the order counts too: the level is built before the Start
    // panel opens, and nothing else may be logged in between.
    EXPECT_EQ(Names(world.AllEvents()),
              (std::vector<std::string>{"level_built", "panel_opened:Start", "popup_opened:NoInternet"}));
}

TEST_F(GameManagerTest, TheStartPanelButtonsOpenTheirPopUps) {
    Load();
    // One second is enough for the fade to finish and the Start panel to open, and too short for
    // the watcher's first check, so no other pop-up interferes.
    world.StepSeconds(1.0);
    // The click goes through the onClick entry of the scene, which names the target component and
    // its method as text, so this tests that wiring as well as the method.
    Screen("Start")->FindChild("Settings")->Get<engine::Button>()->Click();
    EXPECT_TRUE(Screen("Settings")->IsActiveSelf());
    Screen("Start")->FindChild("Skins")->Get<engine::Button>()->Click();
    EXPECT_TRUE(Screen("Skins")->IsActiveSelf());
}

// Pausing and resuming each save once, which makes two, and quitting makes the third.
TEST_F(GameManagerTest, PauseResumeAndQuitEachFlushTheStore) {
    Load();
    world.Step();
    int saves = 0;
    const auto handle = engine::Prefs::Saved.Add([&] { ++saves; });
    GameData::SetCurrency(40);
    world.World().SendAppPaused(true);
    world.World().SendAppPaused(false);
    EXPECT_EQ(saves, 2);
    world.World().SendAppQuitting();
    EXPECT_EQ(saves, 3);
    // The handler refers to a local counter, so it is removed before the test ends.
    engine::Prefs::Saved.Remove(handle);
    // The live value is overwritten without a save. The 40 read after reopening the store can then
    // only come from what an earlier flush wrote.
    engine::Prefs::WriteInt("Currency", 0);
    ASSERT_TRUE(engine::Prefs::Open(engine::Prefs::Path()));  // read back what was saved
    EXPECT_EQ(GameData::Currency(), 40);
}

// With no GameData, level controller, fade or canvas to call, start-up must pass over those steps,
// still set the frame rate and get through three frames.
TEST(GameManagerIncomplete, StartUpSkipsWhatTheSceneLacks) {
    SpineTestWorld world;
    world.Load(nlohmann::json::parse(
        R"({"objects": [{"name": "Manager", "components": [{"type": "GameManager"}]}]})"));
    world.Step(3);
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
    EXPECT_TRUE(world.Events("level_built").empty());
}

}  // namespace
