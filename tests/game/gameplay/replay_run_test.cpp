// The built game, headless, playing level 1 from recorded pointer input: a player who
// steers round the hazards wins, one who lets the ball roll straight on loses.
#include <fstream>
#include <string>
#include <vector>

#include "game/game_run_fixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::vector<json> Events(const fs::path& log, const std::string& name) {
    std::vector<json> out;
    for (json& record : GameRunFixture::ReadLog(log)) {
        if (record["event"] == name) out.push_back(std::move(record));
    }
    return out;
}

class ReplayRunTest : public GameRunFixture {};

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
