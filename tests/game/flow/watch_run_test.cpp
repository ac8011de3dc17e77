// A whole headless run under --watch: editing a copy of a shipped level while the game runs
// rebuilds it in place with the stored progress untouched, and a broken edit is reported and
// leaves the running level alone.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/prefs/prefs_text.h"
#include "game/game_run_fixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class WatchRunTest : public GameRunFixture {
protected:
    // Moves the first object named `name` anywhere under the level's root.
    static bool MoveObject(json& node, const std::string& name, const json& position) {
        // The object test comes first because value() throws on anything else. The search goes
        // depth first and stops at the first match, so later objects of the same name keep their
        // place.
        if (node.is_object() && node.value("name", "") == name) {
            node["transform"]["position"] = position;
            return true;
        }
        // Iterating over a plain number or string in nlohmann yields that same value once, so
        // without this return the recursion would never end.
        if (!node.is_structured()) return false;
        for (json& child : node) {
            if (MoveObject(child, name, position)) return true;
        }
        return false;
    }
};

TEST_F(WatchRunTest, EditingTheRunningLevelRebuildsItAndABrokenEditKeepsIt) {
    const fs::path assets = dir / "assets";
    fs::copy(SNOWROLL_ASSETS, assets, fs::copy_options::recursive);
    const fs::path prefs = dir / "prefs.json";
    // Both values are read back at the end, to show that neither reload touched the progress.
    std::ofstream(prefs) << engine::PrefsText::Serialize({{"Level", 2}, {"Currency", 777}});
    const fs::path log = dir / "log.jsonl";
    const pid_t game = StartGame({"--headless", "--watch", "--seed", "3", "--frames", "5000000", "--assets",
                                  assets.string(), "--prefs", prefs.string(), "--log", log.string()},
                                 dir / "stderr.txt");
    ASSERT_GT(game, 0);
    // Waiting after the signal reaps the process. WaitGame returns -1 for a process killed by a
    // signal, so the 0 expected further down means that the game took SIGTERM and exited by
    // itself.
    auto stop = [game] {
        kill(game, SIGTERM);
        return WaitGame(game);
    };

    const bool built =
        WatchLog(game, log, [](const std::vector<json>& r) { return !Named(r, "level_built").empty(); });
    // A failing ASSERT returns from the test at once, so the game has to be stopped first or it
    // would go on running in the background.
    if (!built) stop();
    ASSERT_TRUE(built) << ReadText(dir / "stderr.txt");
    const json first = Named(ReadLog(log), "level_built").front();
    ASSERT_EQ(first["level"], 2);
    // The file is found through the logged name, so the test does not depend on which level the
    // shipped list puts second.
    const fs::path levelFile = assets / "Levels" / ("Level_" + first["name"].get<std::string>() + ".json");
    json level = json::parse(ReadText(levelFile));
    ASSERT_TRUE(MoveObject(level, "Snowball", json::array({0.5, 0.52, 1.0})));
    // The temporary stream closes at the end of the statement, so the whole edit is written out
    // before the log is watched.
    std::ofstream(levelFile, std::ios::trunc) << level.dump(2);

    // The broken edit has to wait for this record; written too early, it could replace the good
    // one before the game had read it.
    const bool reloaded =
        WatchLog(game, log, [](const std::vector<json>& r) { return !Named(r, "level_reloaded").empty(); });
    if (!reloaded) stop();
    ASSERT_TRUE(reloaded) << ReadText(dir / "stderr.txt");

    std::ofstream(levelFile, std::ios::trunc) << level.dump(2).substr(0, 200);  // a save cut short
    const bool failed = WatchLog(
        game, log, [](const std::vector<json>& r) { return !Named(r, "level_reload_failed").empty(); });
    EXPECT_EQ(stop(), 0) << ReadText(dir / "stderr.txt");
    ASSERT_TRUE(failed) << ReadText(dir / "stderr.txt");

    // Read after the game has ended, so the counts below are final.
    const std::vector<json> records = ReadLog(log);
    const std::vector<json> reloads = Named(records, "level_reloaded");
    ASSERT_EQ(reloads.size(), 1u);
    EXPECT_EQ(reloads[0]["level"], 2);
    EXPECT_EQ(reloads[0]["name"], first["name"]);
    const std::vector<json> failures = Named(records, "level_reload_failed");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0]["file"], levelFile.lexically_relative(assets).generic_string());
    EXPECT_NE(failures[0]["error"].get<std::string>().find("JSON syntax error"), std::string::npos);
    // A reload is logged under its own event, so the first build remains the only level_built.
    EXPECT_EQ(Named(records, "level_built").size(), 1u);
    EXPECT_TRUE(Named(records, "run_failed").empty());
    // The rebuilt ball stands where the edit put it.
    const auto ball =
        std::find_if(records.rbegin(), records.rend(), [](const json& r) { return r["event"] == "ball"; });
    ASSERT_NE(ball, records.rend());
    // The search ran from the end of the log, so this is the last ball record; it must be later
    // than the reload to say anything about the edited level.
    EXPECT_GT((*ball)["t"].get<double>(), reloads[0]["t"].get<double>());
    // The edit set x to 0.5. Asking for more than half of that allows for some movement since the
    // reload.
    EXPECT_GT((*ball)["position"][0].get<double>(), 0.25);

    const engine::PrefsEntries stored = engine::PrefsText::Parse(ReadText(prefs)).entries;
    EXPECT_EQ(std::get<int>(stored.at("Level")), 2);
    EXPECT_EQ(std::get<int>(stored.at("Currency")), 777);
}

}  // namespace
