// Whole runs of the built game about what survives: a kill right after a won level keeps
// the level and its reward, and an autoplay run with no level to play fails with the reason.
#include <algorithm>
#include <fstream>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "engine/prefs/prefs_text.h"
#include "game/game_run_fixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The integer the prefs file holds under `key`, or `fallback`.
int StoredInt(const fs::path& prefs, const std::string& key, int fallback) {
    const engine::PrefsEntries entries = engine::PrefsText::Parse(GameRunFixture::ReadText(prefs)).entries;
    const auto it = entries.find(key);
    return it != entries.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second)
                                                                          : fallback;
}

class ProgressRunTest : public GameRunFixture {};

// Today's store was written only at pause and quit: a kill after several won levels lost them all.
TEST_F(ProgressRunTest, AKillAsSoonAsTheLevelAfterAWinIsBuiltKeepsTheLevelAndTheReward) {
    // The recorded run that wins level 1, then a tap on the win panel's collect button. Nothing
    // touches the next level's start screen, so the game waits there until it is killed.
    const fs::path replay = WinAndCollectReplay();
    ASSERT_FALSE(replay.empty());
    const fs::path log = dir / "log.jsonl";
    const fs::path prefs = dir / "prefs.json";
    const pid_t game = StartGame({"--headless", "--seed", "1", "--frames", "12000", "--replay",
                                  replay.string(), "--log", log.string(), "--prefs", prefs.string()});
    ASSERT_GT(game, 0);
    const bool nextBuilt = WatchLog(game, log, [](const std::vector<json>& records) {
        const std::vector<json> built = Named(records, "level_built");
        return built.size() >= 2 && !Named(records, "level_completed").empty();
    });
    kill(game, SIGKILL);
    EXPECT_EQ(WaitGame(game), -1) << "the game ended before the kill";
    ASSERT_TRUE(nextBuilt) << "the level after the win was never built";

    const std::vector<json> records = ReadLog(log);
    const std::vector<json> completed = Named(records, "level_completed");
    ASSERT_EQ(completed.size(), 1u);
    ASSERT_EQ(completed[0]["success"], true) << "the recorded run no longer wins level 1";
    const std::vector<json> collected = Named(records, "reward_collected");
    ASSERT_EQ(collected.size(), 1u) << "the collect tap missed the button";
    const int reward = collected[0]["amount"];
    ASSERT_GT(reward, 0);
    int landed = 0;
    for (const json& coin : Named(records, "coin_landed")) landed += coin["amount"].get<int>();
    EXPECT_EQ(landed, reward);

    ASSERT_TRUE(fs::exists(prefs)) << "nothing was saved before the kill";
    EXPECT_EQ(StoredInt(prefs, "Level", 1), 2);
    EXPECT_EQ(Named(records, "level_built").back()["level"], 2);
    EXPECT_EQ(StoredInt(prefs, "Currency", 0), reward);
}

// The repro: every level of a copied assets folder has lost its ground pieces.
TEST_F(ProgressRunTest, AnAutoplayRunWithNoBuildableLevelEndsWithExitOneAndTheReason) {
    // Every template a level lays its lane with: without them no level has ground to roll on.
    static const std::set<std::string> kGroundPieces{"Templates/GroundPiece", "Templates/HillPiece",
                                                     "Templates/BankLeftPiece", "Templates/BankRightPiece",
                                                     "Templates/JumpPiece"};
    const fs::path assets = dir / "assets";
    fs::copy(SNOWROLL_ASSETS, assets, fs::copy_options::recursive);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(assets / "Levels")) {
        json level = json::parse(std::ifstream(entry.path()));
        std::function<void(json&)> strip = [&strip](json& object) {
            if (!object.contains("children")) return;
            json& children = object["children"];
            json kept = json::array();
            for (json& child : children) {
                if (kGroundPieces.count(child.value("template", ""))) continue;
                strip(child);
                kept.push_back(child);
            }
            children = kept;
        };
        for (json& root : level["objects"]) strip(root);
        std::ofstream(entry.path()) << level.dump(2);
        names.push_back(entry.path().filename().string());
    }
    ASSERT_FALSE(names.empty());
    const fs::path log = dir / "log.jsonl";
    const fs::path err = dir / "stderr.txt";
    const pid_t game = StartGame({"--headless", "--autoplay", "--levels", "2", "--assets", assets.string(),
                                  "--log", log.string(), "--prefs", (dir / "prefs.json").string()},
                                 err);
    ASSERT_GT(game, 0);
    // A run that hangs waiting for a level is killed after the watch and fails below.
    WatchLog(
        game, log, [](const std::vector<json>& records) { return !Named(records, "run_failed").empty(); },
        std::chrono::seconds(60));
    // It quits through the normal path after the frame that failed: give it time to tear down.
    int status = 0;
    pid_t ended = 0;
    for (int waited = 0; waited < 6000 && ended == 0; ++waited) {
        ended = waitpid(game, &status, WNOHANG);
        if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
        kill(game, SIGKILL);
        waitpid(game, &status, 0);
        FAIL() << "the run did not end";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string text = ReadText(err);
    EXPECT_NE(text.find("no level could be built"), std::string::npos) << text;
    EXPECT_NE(text.find("Levels/Level_Meadow.json"), std::string::npos) << "the first level's file is named";
    EXPECT_NE(text.find("no ground piece"), std::string::npos) << text;
    const std::vector<json> failed = Named(ReadLog(log), "run_failed");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(failed[0]["reason"].get<std::string>().find("no ground piece"), std::string::npos);
    EXPECT_TRUE(Named(ReadLog(log), "level_built").empty());
}

}  // namespace
