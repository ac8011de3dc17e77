// The start screen over the level controller: the level number it shows for any stored
// number, and what it says when no level could be built.
#include "game/flow/start_panel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "engine/data/component_registry.h"
#include "engine/physics/physics_module.h"
#include "engine/prefs/prefs.h"
#include "game/core/game_data.h"
#include "game/flow/game_controller.h"
#include "game/flow/spine_test_world.h"
#include "game/gameplay/gameplay_module.h"
#include "game/gameplay/tracks/tracks_module.h"

namespace {

using nlohmann::json;

// A level root with a ball on a start pad, a finish area with its own floor and, when
// `withGround`, a ground piece on the run (solid ground dressed in the shop's skin).
json Level(const std::string& rootName, bool withGround) {
    // Arrays are spelled out with json::array because nlohmann turns a brace list into an object
    // when each element is a two-item list that starts with a string.
    json children = json::array(
        {{{"name", "Ball"}, {"components", json::array({{{"type", "SnowballMoveController"}}})}}});
    if (withGround) {
        // Of the pieces on the Ground layer, this is the only one with a TrackSkinBehaviourPlane.
        // Without it the level still has a start pad, a finish floor and a trigger, which the
        // tests expect not to count as ground to play on.
        children.push_back({{"name", "Ground1"},
                            {"layer", "Ground"},
                            {"components", json::array({{{"type", "Collider"}, {"shape", "box"}},
                                                        {{"type", "TrackSkinBehaviourPlane"}}})}});
    }
    // A start pad and the finish area's floor hold no run.
    children.push_back({{"name", "StartPad"},
                        {"layer", "Ground"},
                        {"components", json::array({{{"type", "Collider"}, {"shape", "box"}}})}});
    children.push_back(
        {{"name", "FinishArea"},
         {"components", json::array({{{"type", "GameEndController"}}})},
         {"children",
          json::array({{{"name", "Floor"},
                        {"layer", "Ground"},
                        {"components", json::array({{{"type", "Collider"}, {"shape", "box"}}})}}})}});
    // Nor does a trigger on the ground layer.
    children.push_back(
        {{"name", "SnowZone"},
         {"layer", "Ground"},
         {"components", json::array({{{"type", "Collider"}, {"shape", "box"}, {"isTrigger", true}}})}});
    // The root object takes rootName, which differs from the file's name, so a test can look up
    // the built copy in the world by its own name.
    return {{"objects", json::array({{{"name", rootName},
                                      {"components", json::array({{{"type", "LevelBase"}}})},
                                      {"children", children}}})}};
}

json Scene(const std::vector<std::string>& levels) {
    // The order of the roots matters: the tests reach the canvas as roots[1]. The start screen
    // begins inactive, so a later IsOpen() of true means that initializing the controllers opened
    // it.
    json scene = json::parse(R"({"objects": [
        {"name": "Controllers", "components": [{"type": "GameData"}, {"type": "GameController"}]},
        {"name": "Canvas", "components": [{"type": "CanvasController",
            "_panels": {"keyData": [3], "valueData": ["@start"]}, "_popUps": {"keyData": [], "valueData": []}}],
         "children": [
            {"name": "Start", "id": "start", "active": false, "components": [{"type": "UiRect"},
                {"type": "StartPanel", "_levelText": "@levelText:Label"}],
             "children": [{"name": "LevelText", "id": "levelText",
                           "components": [{"type": "UiRect"}, {"type": "Label", "text": "Level ?"}]}]}]}]})");
    // Index 1 is the GameController in the first object's component list; a component inserted
    // before it would receive the names instead. An entry is the short form of a file name: "Flat"
    // loads Levels/Level_Flat.json.
    scene["objects"][0]["components"][1]["_levels"] = levels;
    return scene;
}

class StartPanelTest : public ::testing::Test {
protected:
    // Runs once for the suite. SpineTestWorld registers only the UI, core and flow components, so
    // the physics, gameplay and tracks types used by the level documents are added here. The layer
    // names come from the shipped project file because the levels refer to "Ground" by name.
    static void SetUpTestSuite() {
        std::ifstream file(std::string(SNOWROLL_ASSETS) + "/Project.json");
        const json project = json::parse(file);
        engine::Layers::Configure(project["layers"].get<std::vector<std::string>>(),
                                  project["tags"].get<std::vector<std::string>>());
        engine::RegisterPhysicsModule();
        RegisterGameplayComponents();
        RegisterTracksComponents();
    }
    void SetUp() override {
        world.WriteAsset("Levels/Level_Flat.json", Level("RunFlat", true));
        world.WriteAsset("Levels/Level_Groundless.json", Level("RunGroundless", false));
    }

    // Loads the scene, then initializes GameData before GameController. The second call already
    // tries to build a level, so the returned panel shows the outcome. The reference is valid only
    // while the fixture's world keeps the panel.
    StartPanel& Start(const std::vector<std::string>& levels) {
        auto roots = world.Load(Scene(levels));
        GameData::Instance()->Initialize();
        GameController::Instance()->Initialize();
        return *roots[1]->FindChild("Start")->Get<StartPanel>();
    }
    std::string LevelText(StartPanel& panel) const {
        // Reads the label itself, so the tests check the text on screen and not a number held
        // elsewhere.
        return panel.Object().FindChild("LevelText")->Get<engine::Label>()->Text();
    }

    SpineTestWorld world;
};

// A stored 0 (an edited file, the debug panel) showed "Level 0" over level 1's run.
TEST_F(StartPanelTest, AStoredLevelBelowOneShowsAndPlaysAsLevelOneWithoutRewritingIt) {
    struct Case {
        int stored;
        const char* shown;
        int built;
    };
    // Anything below 1 counts as 1, while 7 stays 7 although the scene lists a single level, so
    // the length of the list does not cap the number. The smallest int would expose code that
    // subtracts 1 before clamping, since that overflows.
    const Case cases[] = {{0, "Level 1", 1},
                          {-3, "Level 1", 1},
                          {std::numeric_limits<int>::min(), "Level 1", 1},
                          {1, "Level 1", 1},
                          {7, "Level 7", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // A new world for each case empties the preferences and starts its own event list, so the
        // single level_built expected below belongs to this case.
        SpineTestWorld local;
        local.WriteAsset("Levels/Level_Flat.json", Level("RunFlat", true));
        // Must come after the world is constructed, which erases the store, and before Initialize,
        // which builds from the stored number.
        GameData::SetLevel(c.stored);
        auto roots = local.Load(Scene({"Flat"}));
        GameData::Instance()->Initialize();
        GameController::Instance()->Initialize();
        StartPanel& panel = *roots[1]->FindChild("Start")->Get<StartPanel>();
        EXPECT_TRUE(panel.IsOpen());
        EXPECT_EQ(LevelText(panel), c.shown);
        EXPECT_EQ(GameController::PlayedLevel(), c.built);
        ASSERT_EQ(local.Events("level_built").size(), 1u);
        EXPECT_EQ(local.Events("level_built")[0]["level"], c.built);
        // The odd default tells a kept value from a lost one: if the key were gone, this would
        // read 12345.
        EXPECT_EQ(engine::Prefs::ReadInt("Level", 12345), c.stored) << "reading must not repair the store";
        EXPECT_EQ(panel.ShownError(), "");
    }
}

TEST_F(StartPanelTest, WithNoBuildableLevelTheStartScreenSaysWhy) {
    struct Case {
        std::vector<std::string> levels;
        const char* reasonPart;
    };
    // Three ways to end without a level, each with a reason that points at its cause: an empty
    // list names the field, a missing file names the entry, and a level without ground names its
    // path.
    const Case cases[] = {
        {{}, "_levels is empty"},
        {{"Missing"}, "Missing"},
        {{"Groundless"}, "Levels/Level_Groundless.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reasonPart);
        SpineTestWorld local;
        local.WriteAsset("Levels/Level_Groundless.json", Level("RunGroundless", false));
        std::vector<std::string> heard;
        // Subscribed before Initialize, because the failure is announced during that call.
        const auto handle =
            GameController::NoLevelBuilt.Add([&heard](const std::string& r) { heard.push_back(r); });
        auto roots = local.Load(Scene(c.levels));
        GameData::Instance()->Initialize();
        GameController::Instance()->Initialize();
        // The handler writes to `heard` by reference while NoLevelBuilt is static and outlives
        // this case, so it has to go before the vector does.
        GameController::NoLevelBuilt.Remove(handle);
        StartPanel& panel = *roots[1]->FindChild("Start")->Get<StartPanel>();
        EXPECT_TRUE(panel.IsOpen());
        EXPECT_EQ(GameController::Instance()->CurrentLevel(), nullptr);
        const std::string shown = panel.ShownError();
        // rfind limited to position 0 can match only at the start, which makes this a starts-with
        // check; the reason follows on the next line.
        EXPECT_EQ(shown.rfind("No level could be built\n", 0), 0u) << shown;
        EXPECT_NE(shown.find(c.reasonPart), std::string::npos) << shown;
        // One failed attempt sends one message, even when a listed level was tried and rejected,
        // and its text equals what BuildError() returns afterwards.
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0], GameController::Instance()->BuildError());
    }
}

// A level whose ground pieces are all gone loaded and played nothing: the ball fell forever.
TEST_F(StartPanelTest, ALevelWithoutGroundIsSkippedNamingItsFileAndTheNextOneIsBuilt) {
    StartPanel& panel = Start({"Groundless", "Flat"});
    ASSERT_NE(GameController::Instance()->CurrentLevel(), nullptr);
    EXPECT_EQ(GameController::Instance()->CurrentLevel()->Object().Name(), "RunFlat");
    // The event carries the list entry "Flat", while the object in the world is called "RunFlat".
    EXPECT_EQ(world.Events("level_built").back()["name"], "Flat");
    EXPECT_EQ(panel.ShownError(), "");
    // Looks for the rejected copy only after a frame, which leaves room for a removal that is
    // carried out during the frame.
    world.Step();
    EXPECT_EQ(world.World().FindObject("RunGroundless"), nullptr) << "the unplayable copy is removed";
}

// Fails to build, then mends the same file and builds again in the same world. WriteAsset clears
// the resource cache, so the second attempt reads the new text. The test does not reopen the panel
// itself, yet the error must be gone.
TEST_F(StartPanelTest, TheErrorGoesOnceALevelIsBuilt) {
    StartPanel& panel = Start({"Groundless"});
    ASSERT_NE(panel.ShownError(), "");
    world.WriteAsset("Levels/Level_Groundless.json", Level("RunGroundless", true));  // the designer's fix
    GameController::Instance()->CreateCurrentLevel();
    ASSERT_NE(GameController::Instance()->CurrentLevel(), nullptr);
    EXPECT_EQ(panel.ShownError(), "");
    EXPECT_EQ(LevelText(panel), "Level 1");
}

}  // namespace
