// The built game, headless, played by the bot with one seed at 60, 30 and 10 frames a
// second: a slow device must see the same levels end the same way, at about the same time.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "game/game_run_fixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct LevelResult {
    std::string name;
    bool success = false;
    double secondsAfterRelease = 0.0;  // from the ball's release to the level's end
};

// One result per level ended, in order, read from a run's event log.
std::vector<LevelResult> Results(const std::vector<json>& log) {
    std::vector<LevelResult> out;
    std::string name;
    double released = -1.0;
    for (const json& record : log) {
        const std::string event = record["event"];
        if (event == "level_built") name = record["name"];
        if (event == "ball_released") released = record["t"];
        if (event != "level_completed" || released < 0.0) continue;
        out.push_back({name, record["success"], record["t"].get<double>() - released});
        released = -1.0;  // a second completion of the same ball is not a new level
    }
    return out;
}

struct Step {
    const char* seconds;
    int framesPerSecond;
};
constexpr Step kSteps[] = {{"0.0166666667", 60}, {"0.0333333333", 30}, {"0.1", 10}};

class FrameRateRunTest : public GameRunFixture {
protected:
    // Runs the bot at every frame step side by side, from stored level `firstLevel`, and returns
    // each run's results.
    std::vector<std::vector<LevelResult>> PlayAtEveryStep(const std::string& skill, int levels,
                                                          int firstLevel = 1) {
        std::vector<pid_t> games;
        std::vector<fs::path> logs;
        for (const Step& step : kSteps) {
            const std::string tag = skill + std::to_string(step.framesPerSecond);
            logs.push_back(dir / (tag + ".jsonl"));
            const fs::path prefs = dir / (tag + ".prefs");
            if (firstLevel > 1)
                std::ofstream(prefs) << R"({"floats": {}, "ints": {"Level": )" << firstLevel
                                     << R"(}, "strings": {}, "version": 1})";
            games.push_back(StartGame({"--headless", "--frame-delta", step.seconds, "--autoplay",
                                       "--bot-skill", skill, "--levels", std::to_string(levels), "--seed",
                                       "7", "--log", logs.back().string(), "--prefs", prefs.string()}));
        }
        std::vector<std::vector<LevelResult>> results;
        for (std::size_t i = 0; i < games.size(); ++i) {
            EXPECT_GT(games[i], 0);
            EXPECT_EQ(games[i] > 0 ? WaitGame(games[i]) : -1, 0) << kSteps[i].framesPerSecond << " fps";
            results.push_back(Results(ReadLog(logs[i])));
        }
        return results;
    }

    // Every run ends the same levels the same way as the 60 fps run, each within
    // `tolerance` (a fraction) of its time.
    static void ExpectSameGame(const std::vector<std::vector<LevelResult>>& runs, std::size_t levels,
                               double tolerance) {
        const std::vector<LevelResult>& reference = runs.front();
        ASSERT_EQ(reference.size(), levels) << "the 60 fps run ended every level";
        for (std::size_t r = 1; r < runs.size(); ++r) {
            SCOPED_TRACE(std::to_string(kSteps[r].framesPerSecond) + " fps");
            ASSERT_EQ(runs[r].size(), reference.size());
            for (std::size_t i = 0; i < reference.size(); ++i) {
                EXPECT_EQ(runs[r][i].name, reference[i].name) << "level " << i + 1;
                EXPECT_EQ(runs[r][i].success, reference[i].success) << reference[i].name;
                EXPECT_NEAR(runs[r][i].secondsAfterRelease, reference[i].secondsAfterRelease,
                            tolerance * reference[i].secondsAfterRelease)
                    << reference[i].name;
            }
        }
    }
};

// Nobody steers: what is left is the game alone, so the times agree closely. A frame of
// 0.1 s still ends the level up to one frame later than the 60 fps run. Played on level 3,
// whose first gate takes an unsteered ball on the slope: the first level lets it through to
// the finish crowd, whose ragdolls scatter differently at every frame rate.
TEST_F(FrameRateRunTest, AnUnsteeredBallEndsALevelAtTheSameTimeAtAnyFrameRate) {
    const auto runs = PlayAtEveryStep("straight", 1, 3);
    ExpectSameGame(runs, 1, 0.04);
}

// The bot steers once a frame and the finish crowd scatters differently, so its runs drift
// apart more; a ball pushed once a frame took a third longer at 30 fps and lost at 10, and
// a bot that asked for a fixed change a frame lost the wind and fire of the third level at 10.
TEST_F(FrameRateRunTest, TheBotWinsTheSameLevelsAtAnyFrameRate) {
    const auto runs = PlayAtEveryStep("careful", 3);
    ExpectSameGame(runs, 3, 0.12);
    for (const LevelResult& level : runs.front()) EXPECT_TRUE(level.success) << level.name;
}

}  // namespace
