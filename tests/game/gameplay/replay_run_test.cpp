// The built game, headless, playing from recorded pointer input: a player who steers round the
// hazards wins level 1, one who lets the ball roll straight on loses level 3. The first level
// teaches, with its hazards off the middle; from the second on a gate closes the middle, and the
// third's closes it first, a few seconds in.
#include <fstream>
#include <string>
#include <vector>

#include "game/game_run_fixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class ReplayRunTest : public GameRunFixture {};

TEST_F(ReplayRunTest, SteeringRoundTheHazardsWinsLevelOneAndRollingStraightLosesLevelThree) {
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
        int level;   // the stored level the run starts at
        int frames;  // enough for the level to end, with a margin
        bool success;
    };
    const Case cases[] = {
        {"a recorded run that steers",
         fs::path(SNOWROLL_ASSETS) / "../tests/game/gameplay/data/meadow_win.jsonl", 1, 1500, true},
        {"no steering at all", straight, 3, 720, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path log = dir / "log.jsonl";
        const fs::path prefs = dir / "prefs.json";
        fs::remove(log);
        fs::remove(prefs);
        // A player standing at the case's level, with no upgrades.
        if (c.level > 1)
            std::ofstream(prefs) << R"({"floats": {}, "ints": {"Level": )" << c.level
                                 << R"(}, "strings": {}, "version": 1})";
        ASSERT_EQ(RunGame({"--headless", "--seed", "1", "--frames", std::to_string(c.frames), "--replay",
                           c.replay.string(), "--log", log.string(), "--prefs", prefs.string()}),
                  0);
        const std::vector<json> records = ReadLog(log);
        const std::vector<json> built = Named(records, "level_built");
        ASSERT_FALSE(built.empty());
        EXPECT_EQ(built.front()["level"], c.level);
        ASSERT_EQ(Named(records, "ball_released").size(), 1u);
        const std::vector<json> completed = Named(records, "level_completed");
        ASSERT_FALSE(completed.empty()) << "the level did not end";
        EXPECT_EQ(completed.front()["success"], c.success);
        std::vector<std::string> cameras;
        for (const json& e : Named(records, "camera_changed")) cameras.push_back(e["camera"]);
        if (c.success) {
            EXPECT_EQ(cameras, (std::vector<std::string>{"Start", "Player", "End"}));
            EXPECT_EQ(Named(records, "game_end_started").size(), 1u);
        } else {
            EXPECT_EQ(cameras, (std::vector<std::string>{"Start", "Player"})) << "lost on the run";
            EXPECT_TRUE(Named(records, "game_end_started").empty());
        }
    }
}

}  // namespace
