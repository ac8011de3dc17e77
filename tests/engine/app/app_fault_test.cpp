// Faults that end a run of the real binary: the player's progress is saved before anything
// else, the error names what failed, teardown finishes without a crash, and the exit code is 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "snowroll_process.h"

namespace {

namespace fs = std::filesystem;
using app_test::ReadLog;
using app_test::RunResult;
using app_test::RunSnowroll;

// Stored progress with a purchase in it: level 2, coins and a bought durability upgrade.
constexpr const char* kStoredProgress =
    R"({"version": 1, "ints": {"Currency": 345, "Level": 8, "SnowballDurabilityUpgradeLevel": 3},
        "floats": {}, "strings": {}})";

// Exceptions are turned off, so a missing or malformed file gives a discarded value instead of a
// throw. Callers test is_object() before they index the result.
nlohmann::json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

// Makes the parent folders first, since an ofstream creates a file but not its folder. The
// temporary stream closes at the end of its statement, so the text is on disk before a run starts.
void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Takes kind 1 (the fever sound) out of every ObjectPool of a scene tree.
void DropFeverSoundPool(nlohmann::json& objects) {
    // Works on references into the tree, so the caller's scene is changed in place. Objects
    // without components or children are passed over.
    for (auto& object : objects) {
        if (object.contains("components")) {
            for (auto& component : object["components"]) {
                if (component.value("type", "") != "ObjectPool") continue;
                // keyData and valueData are parallel arrays: entry i of one belongs to entry i of
                // the other. With keys [0, 1, 2] the match is at i = 1, and both arrays lose that
                // entry, leaving keys [0, 2] with their own values. Erasing from one alone would
                // shift the later pairs.
                auto& keys = component["Dictionary"]["keyData"];
                auto& values = component["Dictionary"]["valueData"];
                for (std::size_t i = 0; i < keys.size(); ++i) {
                    if (keys[i] != 1) continue;
                    keys.erase(i);
                    values.erase(i);
                    // The erase moves the next entry into slot i, which a further ++i would step
                    // over. The loop ends here, so one match is taken from a pool.
                    break;
                }
            }
        }
        if (object.contains("children")) DropFeverSoundPool(object["children"]);
    }
}

// Gives a test its own copy of the assets and its own prefs file, so it can break a scene without
// touching the source assets or the player's real progress.
class AppFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and the test body does not run, so an unbuilt binary shows
        // as skipped rather than failed.
        if (!fs::exists(SNOWROLL_BINARY)) GTEST_SKIP() << "build the snowroll target first";
        // The process id and the test name together keep tests that run at the same time in
        // separate folders.
        folder =
            fs::temp_directory_path() / ("snowroll_app_fault_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a folder left by an interrupted run could have this very
        // name.
        fs::remove_all(folder);
        fs::create_directories(folder);
        assets = folder / "assets";
        fs::copy(SNOWROLL_ASSETS, assets, fs::copy_options::recursive);
        prefs = folder / "prefs.json";
        WriteText(prefs, kStoredProgress);
        log = folder / "events.jsonl";
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder, assets, prefs, log;
};

// Provokes the fault from data alone: the scene is edited, then the unchanged binary plays until
// game code asks the pool for the missing kind.
TEST_F(AppFaultTest, AFaultInAFrameSavesProgressNamesTheHookAndExitsOne) {
    // The ball reaches a speed pad (level 8 lays rows of them), whose fever sound the pool
    // cannot give.
    nlohmann::json scene = ReadJson(assets / "Scenes/Main.json");
    // A discarded value cannot be indexed by key, so the test has to stop here if the scene did
    // not parse.
    ASSERT_TRUE(scene.is_object());
    DropFeverSoundPool(scene["objects"]);
    WriteText(assets / "Scenes/Main.json", scene.dump(1));

    // The fixed seed makes the bot's run repeatable. 3000 frames is only an upper limit, 50
    // seconds at 60 frames a second; the fault should end the run earlier.
    const RunResult run = RunSnowroll({"--assets", assets.string(), "--headless", "--autoplay", "--seed", "1",
                                       "--frames", "3000", "--prefs", prefs.string(), "--log", log.string()},
                                      folder);
    // The signal is looked at before the exit code, because a process killed by a signal has no
    // exit code of its own.
    ASSERT_EQ(run.signal, 0) << "teardown crashed\n" << run.errors;
    ASSERT_EQ(run.exitCode, 1) << run.errors;
    EXPECT_EQ(run.errors.find("Sanitizer"), std::string::npos) << "a sanitizer also exits 1:\n" << run.errors;
    // The object's path, the component, the hook and the cause must be found in the message, so
    // that a failure can be traced without a debugger.
    for (const char* part : {"/Snowball", "GameControl", "OnTriggerEntered", "kind 1"})
        EXPECT_NE(run.errors.find(part), std::string::npos) << part << " not named in:\n" << run.errors;

    const auto records = ReadLog(log);
    // The checks below index the last record and the one before it.
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records.back()["event"], "run_failed");
    EXPECT_NE(run.errors.find(records.back()["reason"].get<std::string>()), std::string::npos)
        << "stderr and the log give the same reason";
    EXPECT_EQ(records[records.size() - 2]["event"], "prefs_saved") << "the store is saved before the report";

    // The file holds the run's last state: the stored purchase, and any coins spent since.
    int coins = 345;
    // The last currency_changed record wins. A run that logs none keeps the 345 coins it was
    // started with.
    for (const auto& r : records)
        if (r["event"] == "currency_changed") coins = r["currency"].get<int>();
    const nlohmann::json stored = ReadJson(prefs);
    ASSERT_TRUE(stored.is_object()) << "the prefs file is not readable after the fault";
    EXPECT_EQ(stored["ints"]["Level"], 8);
    EXPECT_EQ(stored["ints"]["Currency"], coins);
    // The bot may buy further upgrades before the fault, so the stored 3 is a lower bound here,
    // while the level must be unchanged.
    EXPECT_GE(stored["ints"]["SnowballDurabilityUpgradeLevel"].get<int>(), 3);
}

// Covers a scene file that does not exist and one that parses but has a field of the wrong type.
// Both fail before any frame is played.
TEST_F(AppFaultTest, AFaultWhileBuildingTheSceneAtStartSavesProgressAndExitsOne) {
    // The JSON itself is valid; only the radius is wrong, a string where a number belongs. The
    // error therefore has to come from reading the field, and can name the object and the field.
    WriteText(assets / "Scenes/Broken.json",
              R"({"version": 1, "objects": [{"name": "Rock", "components": [
                  {"type": "Collider", "shape": "sphere", "radius": "big"}]}]})");
    struct Case {
        const char* scene;
        std::vector<std::string> named;
    };
    const std::vector<Case> cases = {
        {"Scenes/Missing.json", {"Scenes/Missing.json"}},
        {"Scenes/Broken.json", {"Scenes/Broken.json", "/Rock", "Collider.radius"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // Puts the progress back for each case, so the second one does not start from what the
        // first run saved.
        WriteText(prefs, kStoredProgress);
        const RunResult run = RunSnowroll({"--assets", assets.string(), "--headless", "--scene", c.scene,
                                           "--prefs", prefs.string(), "--log", log.string()},
                                          folder);
        EXPECT_EQ(run.signal, 0) << run.errors;
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        EXPECT_EQ(run.errors.find("Sanitizer"), std::string::npos) << run.errors;
        for (const std::string& part : c.named)
            EXPECT_NE(run.errors.find(part), std::string::npos) << part << " not named in:\n" << run.errors;
        const auto records = ReadLog(log);
        ASSERT_GE(records.size(), 2u);
        EXPECT_EQ(records.back()["event"], "run_failed");
        EXPECT_EQ(records[records.size() - 2]["event"], "prefs_saved");
        const nlohmann::json stored = ReadJson(prefs);
        ASSERT_TRUE(stored.is_object());
        // Nothing can be earned or spent before the scene exists, so the three values must come
        // back exactly as stored.
        EXPECT_EQ(stored["ints"]["Currency"], 345);
        EXPECT_EQ(stored["ints"]["Level"], 8);
        EXPECT_EQ(stored["ints"]["SnowballDurabilityUpgradeLevel"], 3);
    }
}

}  // namespace
