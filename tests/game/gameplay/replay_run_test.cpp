// The built game, headless, playing level 1 from recorded pointer input: a player who
// steers round the hazards wins, one who lets the ball roll straight on loses.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

int RunGame(std::vector<std::string> args) {
    std::string program = SNOWROLL_BINARY;
    std::vector<char*> argv{program.data()};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<json> Events(const fs::path& log, const std::string& name) {
    std::vector<json> out;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        json record = json::parse(line);
        if (record["event"] == name) out.push_back(std::move(record));
    }
    return out;
}

class ReplayRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(SNOWROLL_BINARY)) GTEST_SKIP() << "the game binary is not built: " << SNOWROLL_BINARY;
        std::string pattern = (fs::temp_directory_path() / "replay_run_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    fs::path dir;
};

TEST_F(ReplayRunTest, SteeringRoundTheHazardsWinsLevelOneAndRollingStraightLosesIt) {
    // One press and a short upward drag past the drag threshold: the run starts and
    // the finger never moves sideways.
    const fs::path straight = dir / "straight.jsonl";
    std::ofstream(straight) << R"({"t": 3.0, "type": "down", "x": 270, "y": 700}
{"t": 3.05, "type": "move", "x": 270, "y": 680}
{"t": 3.1, "type": "move", "x": 270, "y": 660}
{"t": 3.2, "type": "up", "x": 270, "y": 660}
)";
    struct Case {
        const char* what;
        fs::path replay;
        int frames;  // enough for the level to end, with a margin
        bool success;
    };
    const Case cases[] = {
        {"a recorded run that steers",
         fs::path(SNOWROLL_ASSETS) / "../tests/game/gameplay/data/meadow_win.jsonl", 1320, true},
        {"no steering at all", straight, 720, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path log = dir / "log.jsonl";
        const fs::path prefs = dir / "prefs.json";
        fs::remove(log);
        fs::remove(prefs);  // a first run: level 1, no upgrades
        ASSERT_EQ(RunGame({"--headless", "--seed", "1", "--frames", std::to_string(c.frames), "--replay",
                           c.replay.string(), "--log", log.string(), "--prefs", prefs.string()}),
                  0);
        const std::vector<json> built = Events(log, "level_built");
        ASSERT_FALSE(built.empty());
        EXPECT_EQ(built.front()["level"], 1);
        ASSERT_EQ(Events(log, "ball_released").size(), 1u);
        const std::vector<json> completed = Events(log, "level_completed");
        ASSERT_FALSE(completed.empty()) << "the level did not end";
        EXPECT_EQ(completed.front()["success"], c.success);
        std::vector<std::string> cameras;
        for (const json& e : Events(log, "camera_changed")) cameras.push_back(e["camera"]);
        if (c.success) {
            EXPECT_EQ(cameras, (std::vector<std::string>{"Start", "Player", "End"}));
            EXPECT_EQ(Events(log, "game_end_started").size(), 1u);
        } else {
            EXPECT_EQ(cameras, (std::vector<std::string>{"Start", "Player"})) << "lost on the run";
            EXPECT_TRUE(Events(log, "game_end_started").empty());
        }
    }
}

}  // namespace
