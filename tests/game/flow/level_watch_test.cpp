// Live reload of the running level when its files change on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "engine/core/scene_object.h"
#include "engine/data/component_registry.h"
#include "engine/ui/label.h"
#include "game/core/game_data.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/game_controller.h"
#include "game/flow/screen_probe.h"
#include "game/flow/spine_test_world.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Builds a scene with two root objects, the controllers first and the canvas second;
// WatchedGame::Start relies on that order to find the canvas.
json Scene(const std::vector<std::string>& levels) {
    json scene = json::parse(R"({"objects": [
        {"name": "Controllers", "components": [{"type": "GameData"}, {"type": "GameController"}]}]})");
    // Index 1 is the GameController in the component list above, so the two must change together.
    scene["objects"][0]["components"][1]["_levels"] = levels;
    scene["objects"].push_back(CanvasWithProbes());
    return scene;
}

// A level whose root is named `rootName`, with one piece from a template that holds another.
json Level(const std::string& rootName) {
    // The LevelBase component on the root is what makes the file buildable as a level; a test
    // below leaves it out to get a build error.
    return {{"objects", json::array({{{"name", rootName},
                                      {"components", json::array({{{"type", "LevelBase"}}})},
                                      {"children", json::array({{{"template", "Templates/Piece"}}})}}})}};
}

// With an empty `inner` the object gets no children at all, so an edit made with the short form
// also drops the nested piece.
json Template(const std::string& name, const std::string& inner = "") {
    json root = {{"name", name}};
    if (!inner.empty()) root["children"] = json::array({{{"template", inner}}});
    return {{"objects", json::array({root})}};
}

// The game's controllers and screens over a scratch assets folder with levels A and B, playing
// level 2 (B) with some money in the store.
struct WatchedGame {
    // Every instance writes the files afresh, so edits made by an earlier test or case do not
    // carry over. Level B reaches Flag only through Piece, and no level uses Unused.
    WatchedGame() {
        engine::ComponentRegistry::Register<ScreenProbe>("ScreenProbe");
        world.WriteAsset("Levels/Level_A.json", Level("RunA"));
        world.WriteAsset("Levels/Level_B.json", Level("RunB"));
        world.WriteAsset("Templates/Piece.json", Template("Piece", "Templates/Flag"));
        world.WriteAsset("Templates/Flag.json", Template("Flag"));
        world.WriteAsset("Templates/Unused.json", Template("Unused"));
    }

    // Loads the scene and brings the game up to its first built level. The stored level is 2,
    // which plays B both with the default list and with a list that holds only B, since the level
    // number wraps around the list.
    GameController& Start(bool watch = true, const std::vector<std::string>& levels = {"A", "B"}) {
        auto roots = world.Load(Scene(levels));
        canvasRoot = roots[1];
        // The data is initialized and filled before the controller starts, because the
        // controller's first build depends on the stored level.
        GameData::Instance()->Initialize();
        GameData::SetLevel(2);
        GameData::SetCurrency(345);
        GameController& controller = *GameController::Instance();
        // The watch is switched on before Initialize, so it already covers the first level built.
        if (watch) controller.WatchLevelFiles();
        controller.Initialize();
        world.Step();
        return controller;
    }

    // Rewrites a file as an editor would, past the test world's cache clearing: only the watcher
    // may notice it. The time moves on so that even a same-size edit is a change.
    static void Edit(const std::string& relativePath, const std::string& text) {
        const fs::path file = engine::Resources::Root() / relativePath;
        const auto before = fs::last_write_time(file);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        // The new time is set relative to the old one rather than to the clock, so two edits in
        // quick succession still differ by 2 seconds each.
        fs::last_write_time(file, before + std::chrono::seconds(2));
    }

    static std::string LevelName(const GameController& controller) {
        return controller.CurrentLevel() ? controller.CurrentLevel()->Object().Name() : "(none)";
    }
    // The text of the reload banner as a player would see it: a banner that is missing or hidden
    // counts as no error.
    std::string ShownError() const {
        const engine::SceneObject* banner = canvasRoot->FindChild(GameController::kReloadErrorName);
        if (!banner || !banner->IsActiveInHierarchy()) return "";
        return banner->Get<engine::Label>()->Text();
    }
    // More than one means that a replaced level or an unfinished build was left in the world.
    std::size_t LivingLevels() { return world.World().FindAll<LevelBase>().size(); }
    // How often the start screen was opened so far. It is a running total, so tests compare it
    // with an earlier reading.
    int StartOpens() { return canvasRoot->FindChild("Start")->Get<ScreenProbe>()->opens; }

    SpineTestWorld world;
    engine::SceneObject* canvasRoot = nullptr;
};

TEST(LevelWatch, WatchesTheCurrentLevelAndEveryTemplateItUses) {
    WatchedGame game;
    GameController& controller = game.Start();
    // Sorted before comparing, so the order of the watched files is left open here.
    std::vector<std::string> files = controller.WatchedFiles();
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Levels/Level_B.json", "Templates/Flag.json",
                                               "Templates/Piece.json"}));
}

// Edits in turn the level file, its template and the template inside that one. Each time the level
// must be replaced exactly once, with the start screen opened again and the stored level and money
// untouched.
TEST(LevelWatch, AChangedFileRebuildsTheLevelOnceAndKeepsTheStoredData) {
    struct Case {
        const char* file;
        json edited;
        const char* rootName;  // of the rebuilt level
        const char* newChild;  // a path below the root that only the edit brings
    };
    const Case cases[] = {
        {"Levels/Level_B.json", Level("RunB2"), "RunB2", "Piece/Flag"},
        {"Templates/Piece.json", Template("Piece2", "Templates/Flag"), "RunB", "Piece2"},
        {"Templates/Flag.json", Template("Flag2"), "RunB", "Piece/Flag2"},  // a template of a template
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A new game per case, because the event counts below start from an empty log.
        WatchedGame game;
        GameController& controller = game.Start();
        LevelBase* old = controller.CurrentLevel();
        ASSERT_NE(old, nullptr);
        // Leaves the start screen, so that the reload has to open it again and the counter goes up
        // by one.
        CanvasController::Instance()->OpenPanel(PanelType::Game);  // the player is rolling
        const int opensBefore = game.StartOpens();

        WatchedGame::Edit(c.file, c.edited.dump());
        // One second is the time within which these tests expect the watcher to have noticed an
        // edit and rebuilt.
        game.world.StepSeconds(1.0);

        const auto reloaded = game.world.Events("level_reloaded");
        ASSERT_EQ(reloaded.size(), 1u);
        EXPECT_EQ(reloaded[0]["level"], 2);
        EXPECT_EQ(reloaded[0]["name"], "B");
        EXPECT_TRUE(game.world.Events("level_reload_failed").empty());
        EXPECT_EQ(game.world.Events("level_built").size(), 1u);  // the first build only
        // Only the addresses are compared: the old level has been replaced, so `old` must not be
        // dereferenced from here on.
        EXPECT_NE(controller.CurrentLevel(), old);
        EXPECT_EQ(WatchedGame::LevelName(controller), c.rootName);
        EXPECT_NE(controller.CurrentLevel()->Object().FindDescendant(c.newChild), nullptr);
        // The old level is gone from the world and not merely hidden behind the new one.
        EXPECT_EQ(game.LivingLevels(), 1u);
        EXPECT_EQ(game.StartOpens(), opensBefore + 1);
        EXPECT_EQ(GameData::Level(), 2);
        EXPECT_EQ(GameData::Currency(), 345);

        // A watcher that did not remember the file's new state would rebuild again during these
        // seconds.
        game.world.StepSeconds(2.0);  // nothing changed since
        EXPECT_EQ(game.world.Events("level_reloaded").size(), 1u);
    }
}

TEST(LevelWatch, ABrokenEditKeepsTheLastGoodLevelAndReportsOnceUntilFixed) {
    WatchedGame game;
    GameController& controller = game.Start();
    LevelBase* good = controller.CurrentLevel();
    ASSERT_NE(good, nullptr);

    WatchedGame::Edit("Templates/Piece.json", R"({"objects": [{"name": "Piece",)");  // cut off mid-save
    // Three times the wait that is enough for one reload, so a report repeated at every poll would
    // show up as more than one event.
    game.world.StepSeconds(3.0);

    const auto failed = game.world.Events("level_reload_failed");
    ASSERT_EQ(failed.size(), 1u);
    // The broken file is the template, not the level file that uses it, and the report must name
    // the template.
    EXPECT_EQ(failed[0]["file"], "Templates/Piece.json");
    const std::string error = failed[0]["error"];
    EXPECT_NE(error.find("Templates/Piece.json: line 1"), std::string::npos) << error;
    EXPECT_TRUE(game.world.Events("level_reloaded").empty());
    // The same object is still the current level, so the failed build neither replaced nor rebuilt
    // it.
    EXPECT_EQ(controller.CurrentLevel(), good);
    EXPECT_TRUE(good->Object().IsActiveInHierarchy());
    EXPECT_EQ(game.LivingLevels(), 1u);  // the half-built copy is not left behind
    EXPECT_EQ(controller.ReloadError(), error);
    // The banner may add words of its own, so the error only has to be contained in it.
    EXPECT_NE(game.ShownError().find(error), std::string::npos) << game.ShownError();

    WatchedGame::Edit("Templates/Piece.json", Template("Piece3").dump());
    game.world.StepSeconds(1.0);
    ASSERT_EQ(game.world.Events("level_reloaded").size(), 1u);
    // Still the one failure from before: the repair adds a reload and no second report.
    EXPECT_EQ(game.world.Events("level_reload_failed").size(), 1u);
    EXPECT_NE(controller.CurrentLevel()->Object().FindDescendant("Piece3"), nullptr);
    // A successful reload clears both the stored error and the banner.
    EXPECT_EQ(controller.ReloadError(), "");
    EXPECT_EQ(game.ShownError(), "");
    EXPECT_EQ(game.LivingLevels(), 1u);
}

TEST(LevelWatch, ABadFieldIsNamedWithItsFileAndObject) {
    WatchedGame game;
    GameController& controller = game.Start();
    LevelBase* good = controller.CurrentLevel();
    // This text is valid JSON, so it gets past the parser and fails only when the unknown
    // component type is created.
    WatchedGame::Edit("Levels/Level_B.json", R"({"objects": [{"name": "RunB",
        "components": [{"type": "LevelBase"}, {"type": "NoSuchThing"}]}]})");
    game.world.StepSeconds(1.0);
    const auto failed = game.world.Events("level_reload_failed");
    // A failure while building is reported the same way as a syntax error, once and with the
    // file's name.
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0]["file"], "Levels/Level_B.json");
    const std::string error = failed[0]["error"];
    EXPECT_NE(error.find("NoSuchThing"), std::string::npos) << error;
    EXPECT_EQ(controller.CurrentLevel(), good);
}

TEST(LevelWatch, OnlyTheLevelsOwnFilesCountAndOnlyUnderWatch) {
    {
        WatchedGame game;
        GameController& controller = game.Start();
        // Both edits change files that exist in the assets folder but that level B does not read,
        // so neither may cause a reload or an error.
        WatchedGame::Edit("Templates/Unused.json", Template("Unused2").dump());
        WatchedGame::Edit("Levels/Level_A.json", Level("RunA2").dump());  // another level
        game.world.StepSeconds(2.0);
        EXPECT_TRUE(game.world.Events("level_reloaded").empty());
        EXPECT_TRUE(game.world.Events("level_reload_failed").empty());
        EXPECT_EQ(WatchedGame::LevelName(controller), "RunB");
    }
    {
        WatchedGame game;
        // Without the watch the same kind of edit that reloads the level elsewhere must go
        // unnoticed, and no file is listed as watched.
        GameController& controller = game.Start(false);
        EXPECT_FALSE(controller.IsWatchingLevelFiles());
        EXPECT_TRUE(controller.WatchedFiles().empty());
        WatchedGame::Edit("Levels/Level_B.json", Level("RunB2").dump());
        game.world.StepSeconds(2.0);
        EXPECT_TRUE(game.world.Events("level_reloaded").empty());
        EXPECT_EQ(WatchedGame::LevelName(controller), "RunB");
    }
}

TEST(LevelWatch, WithNoLevelRunningAFixBuildsItAndABreakUpdatesTheStartScreensReason) {
    WatchedGame game;
    // Replaces the file written by the constructor before the game starts, so the very first build
    // fails for lack of a LevelBase.
    game.world.WriteAsset("Levels/Level_B.json", json::parse(R"({"objects": [{"name": "NoLevelBase"}]})"));
    GameController& controller = game.Start(true, {"B"});
    ASSERT_EQ(controller.CurrentLevel(), nullptr);
    EXPECT_NE(controller.BuildError().find("no LevelBase"), std::string::npos) << controller.BuildError();

    // The watch goes on without a level. This second fault differs from the first, so BuildError
    // has to change from the missing LevelBase to the syntax error.
    WatchedGame::Edit("Levels/Level_B.json", R"({"objects": [)");
    game.world.StepSeconds(1.0);
    ASSERT_EQ(game.world.Events("level_reload_failed").size(), 1u);
    EXPECT_NE(controller.BuildError().find("JSON syntax error"), std::string::npos)
        << controller.BuildError();
    EXPECT_EQ(game.ShownError(), "");  // the start screen's label says it; one message is enough

    // With nothing to replace, the repaired file still counts as a reload, and the level it builds
    // becomes the current one.
    WatchedGame::Edit("Levels/Level_B.json", Level("RunB").dump());
    game.world.StepSeconds(1.0);
    ASSERT_EQ(game.world.Events("level_reloaded").size(), 1u);
    EXPECT_EQ(WatchedGame::LevelName(controller), "RunB");
    EXPECT_EQ(controller.BuildError(), "");
    EXPECT_EQ(game.LivingLevels(), 1u);
}

// The next level moves the watch with it; a retry after an unpolled edit builds the edit.
TEST(LevelWatch, TheWatchFollowsTheLevelBeingPlayed) {
    WatchedGame game;
    GameController& controller = game.Start();
    // With two levels in the list, 1 plays A, 2 plays B and 3 starts over at A.
    GameData::SetLevel(3);  // level 3 plays A again
    controller.CreateCurrentLevel();
    game.world.Step();
    EXPECT_EQ(WatchedGame::LevelName(controller), "RunA");
    std::vector<std::string> files = controller.WatchedFiles();
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files.front(), "Levels/Level_A.json");
    // Level B's own file must have left the list, or editing it would rebuild a level that is not
    // using it.
    EXPECT_EQ(std::count(files.begin(), files.end(), "Levels/Level_B.json"), 0);

    WatchedGame::Edit("Levels/Level_A.json", Level("RunA2").dump());
    // The build must read the file from disk again: a copy cached from the first build of A would
    // give RunA. It also has to take the edited state as the known one, or the next poll would
    // reload the same content.
    controller.CreateCurrentLevel();  // before any poll saw it
    game.world.Step();
    EXPECT_EQ(WatchedGame::LevelName(controller), "RunA2");
    game.world.StepSeconds(1.0);
    EXPECT_TRUE(game.world.Events("level_reloaded").empty());  // already built from the edit
}

}  // namespace
