// The real scene and levels: what a designer's edit must keep true, and a headless start
// of the built game checked through its event log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/data/resources.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/physics_module.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui_group.h"
#include "game/core/game_data.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/game_controller.h"
#include "game/game_module.h"
#include "game/game_run_fixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Needs the assets root to be set first, which the fixtures do in SetUp.
const json& MainScene() {
    return engine::Resources::LoadJson("Scenes/Main.json");
}

// ListOf returns a reference, so the empty list for an absent key must outlive the call.
const json kNone = json::array();

const json& ListOf(const json& object, const char* key) {
    return object.contains(key) ? object[key] : kNone;
}

// Returns the first component of that type on this object alone, without its children, or null.
// The pointer leads into the passed JSON and is valid only as long as that is.
const json* FindComponent(const json& object, const std::string& type) {
    for (const json& c : ListOf(object, "components")) {
        if (c.value("type", "") == type) return &c;
    }
    return nullptr;
}

// Searches depth first: an object's own components come before its children, and a whole subtree
// before the next sibling. Null means that no object in the tree has the type.
const json* FindInTree(const json& objects, const std::string& type) {
    for (const json& o : objects) {
        if (const json* c = FindComponent(o, type)) return c;
        if (const json* c = FindInTree(ListOf(o, "children"), type)) return c;
    }
    return nullptr;
}

class MainSceneData : public ::testing::Test {
protected:
    void SetUp() override { engine::Resources::SetRoot(SNOWROLL_ASSETS); }
};

TEST_F(MainSceneData, EveryOneInstanceControllerIsInTheSceneOnce) {
    for (const char* type :
         {"GameManager", "GameData", "GameConfig", "GameController", "TransitionController",
          "InternetConnectionController", "CanvasController", "ObjectPool"}) {
        SCOPED_TRACE(type);
        int count = 0;
        // A std::function rather than auto, so that the lambda can call itself by name for the
        // children.
        std::function<void(const json&)> walk = [&](const json& objects) {
            for (const json& o : objects) {
                // The comparison is evaluated first and adds 1 or 0, so the count covers repeats
                // on one object as well as in different places.
                for (const json& c : ListOf(o, "components")) count += c.value("type", "") == type;
                walk(ListOf(o, "children"));
            }
        };
        walk(MainScene()["objects"]);
        EXPECT_EQ(count, 1);
    }
}

TEST_F(MainSceneData, EveryListedLevelHasATemplateWithALevelRoot) {
    const json* controller = FindInTree(MainScene()["objects"], "GameController");
    ASSERT_NE(controller, nullptr);
    const json& levels = (*controller)["_levels"];
    ASSERT_FALSE(levels.empty());
    for (const json& name : levels) {
        // A list entry is only the middle of the path: "Meadow" becomes
        // "Levels/Level_Meadow.json".
        const std::string path = "Levels/Level_" + name.get<std::string>() + ".json";
        SCOPED_TRACE(path);
        ASSERT_TRUE(engine::Resources::Exists(path));
        // Only the first root object is examined, so the level component has to be on that one.
        const json& root = engine::Resources::LoadJson(path)["objects"][0];
        EXPECT_TRUE(FindComponent(root, "LevelBase") || FindComponent(root, "LevelName"));
    }
}

// Loads the real scene into a world (no frame is run, so nothing is drawn).
class MainSceneLoaded : public MainSceneData {
protected:
    // The order matters: component types must be registered before the scene that names them is
    // loaded, and the stored values are erased before anything in the scene can read them.
    void SetUp() override {
        MainSceneData::SetUp();
        engine::RegisterEngineComponents();
        RegisterGameComponents();
        engine::LoadProject();
        engine::Prefs::EraseAll();
        world = std::make_unique<engine::World>();
        engine::SceneLoader::LoadScene(*world, "Scenes/Main.json");
    }
    void TearDown() override {
        // The world goes first, so that anything it might store while being torn down is erased as
        // well.
        world.reset();
        engine::Prefs::EraseAll();
    }
    std::unique_ptr<engine::World> world;
};

TEST_F(MainSceneLoaded, TheScreenControllerMapsEveryPanelAndPopUpToAClosedScreen) {
    CanvasController* canvas = CanvasController::Instance();
    ASSERT_NE(canvas, nullptr);
    // The argument asks for inactive objects too, which is needed because the screens start
    // closed.
    std::vector<ContentBase*> screens = world->FindAll<ContentBase>(true);
    EXPECT_EQ(screens.size(), 9u);  // the controller's four panels and four pop-ups, and the pause pop-up
    for (ContentBase* screen : screens) {
        SCOPED_TRACE(screen->Object().Name());
        EXPECT_FALSE(screen->IsOpen());
    }
    // The skin shop reads the unlocked skins, which start-up builds before any screen opens.
    GameData::Instance()->Initialize();
    // Opening each one shows exactly that screen.
    for (PanelType type : kAllPanelTypes) {
        canvas->OpenPanel(type);
        int open = 0;
        for (ContentBase* screen : screens) open += screen->IsOpen();
        // The panel from the previous round must have closed, as it would otherwise still be
        // counted.
        EXPECT_EQ(open, 1) << PanelTypeName(type);
    }
    for (PopUpType type : kAllPopUpTypes) {
        canvas->OpenPopUp(type);
        int open = 0;
        for (ContentBase* screen : screens) open += screen->IsOpen();
        // Two are open because the last panel of the loop above stays up beneath the pop-up.
        EXPECT_EQ(open, 2) << PopUpTypeName(type);
        // Closed again before the next round, which would otherwise find three screens open.
        canvas->ClosePopUp(type);
    }
}

TEST_F(MainSceneLoaded, TheOverlayStartsOpaqueAndIsDrawnOverEveryScreen) {
    engine::SceneObject* overlay = world->FindObject("TransitionOverlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_FLOAT_EQ(overlay->Get<engine::UiGroup>()->Alpha(), 1.0f);
    const auto& siblings = overlay->Parent()->Children();
    EXPECT_EQ(siblings.back(), overlay);  // the last child of the canvas is drawn on top
}

// ---- The built game, started headless ----

class HeadlessStart : public GameRunFixture {};

TEST_F(HeadlessStart, BuildsTheStoredLevelBehindTheFadeOpensTheStartPanelAndSavesOnQuit) {
    const fs::path prefs = dir / "p.json";
    // Starts at level 3, so that reading the stored value can be told apart from falling back to a
    // first level.
    std::ofstream(prefs) << R"({"version": 1, "ints": {"Level": 3}, "floats": {}, "strings": {}})";
    const fs::path log = dir / "out.jsonl";
    ASSERT_EQ(RunGame({"--headless", "--frames", "120", "--log", log.string(), "--prefs", prefs.string()}),
              0);

    std::vector<std::string> names;
    for (const json& e : ReadLog(log)) {
        const std::string name = e["event"];
        if (name == "level_built") {
            EXPECT_EQ(e["level"], 3);
            EXPECT_NEAR(e["t"].get<double>(), 0.8, 0.05);  // while the overlay is opaque
        }
        if (name == "panel_opened") {
            EXPECT_EQ(e["panel"], "Start");
        }
        names.push_back(name);
    }
    const std::vector<std::string> expected = {"level_built", "panel_opened", "prefs_saved"};
    std::vector<std::string> spine;
    for (const auto& n : names) {
        // Other events may occur in between and are dropped, but order and repeats are kept: a
        // second panel_opened would give four entries and fail the comparison.
        if (std::find(expected.begin(), expected.end(), n) != expected.end()) spine.push_back(n);
    }
    EXPECT_EQ(spine, expected);
    const json stored = json::parse(std::ifstream(prefs));
    EXPECT_EQ(stored["ints"]["Level"], 3);  // progress survives the run
}

}  // namespace
