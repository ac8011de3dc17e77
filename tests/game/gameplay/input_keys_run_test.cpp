// The built game, headless, played from recorded key strokes and pad buttons: the keys go
// through the same input path as touches, so a replayed stroke plays the same run twice.
#include <fstream>
#include <string>
#include <vector>

#include "game/game_run_fixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class InputKeysRunTest : public GameRunFixture {};

TEST_F(InputKeysRunTest, AReplayedKeyStrokePlaysTheSameRunTwicePausedAndResumedByKeys) {
    // Space starts the run, Right steers for a second, Esc pauses and the pad's Start resumes.
    const fs::path replay = dir / "keys.jsonl";
    std::ofstream(replay) << R"({"t": 2.5, "type": "key_down", "key": "Space"}
{"t": 2.55, "type": "key_up", "key": "Space"}
{"t": 5.0, "type": "key_down", "key": "Right"}
{"t": 6.0, "type": "key_up", "key": "Right"}
{"t": 7.0, "type": "key_down", "key": "Escape"}
{"t": 7.05, "type": "key_up", "key": "Escape"}
{"t": 7.5, "type": "button_down", "button": "Start"}
{"t": 7.55, "type": "button_up", "button": "Start"}
)";
    std::vector<json> runs[2];
    for (std::vector<json>& run : runs) {
        const fs::path log = dir / "log.jsonl";
        const fs::path prefs = dir / "prefs.json";
        fs::remove(log);
        fs::remove(prefs);
        ASSERT_EQ(RunGame({"--headless", "--seed", "3", "--frames", "540", "--replay", replay.string(),
                           "--log", log.string(), "--prefs", prefs.string()}),
                  0);
        run = ReadLog(log);
    }
    EXPECT_EQ(runs[0], runs[1]);

    const std::vector<json>& log = runs[0];
    ASSERT_EQ(Named(log, "ball_released").size(), 1u) << "Space started the run";
    std::vector<std::string> pauses;
    for (const json& r : log) {
        if ((r["event"] == "popup_opened" || r["event"] == "popup_closed") && r["popup"] == "Pause")
            pauses.push_back(r["event"].get<std::string>());
        if (r["event"] == "time_scale") pauses.push_back("scale " + r["value"].dump());
    }
    EXPECT_EQ(pauses, (std::vector<std::string>{"scale 0.0", "popup_opened", "scale 1.0", "popup_closed"}));
    // Right held for a second slides the ball well off the middle, towards negative x.
    float lowestX = 0.0f;
    for (const json& r : Named(log, "ball")) lowestX = std::min(lowestX, r["position"][0].get<float>());
    EXPECT_LT(lowestX, -1.0f);
}

}  // namespace
