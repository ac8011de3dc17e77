// The built game, started headless: the start hint of a LevelName level and its hiding,
// and the no-internet pause, as the event log tells them.
#include <fstream>
#include <string>
#include <vector>

#include "game/game_run_fixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class TutorialHeadless : public GameRunFixture {
protected:
    // Runs the game with a fresh log (and prefs starting at `level`); returns the log's records.
    std::vector<json> Run(std::vector<std::string> args, int level = 1) {
        const fs::path prefs = dir / "p.json";
        std::ofstream(prefs) << json{
            {"version", 1},
            {"ints", {{"Level", level}}},
            {"floats", json::object()},
            {"strings",
             json::object()}}.dump();
        const fs::path log = dir / "log.jsonl";
        std::vector<std::string> all = {"--headless", "--log", log.string(), "--prefs", prefs.string()};
        all.insert(all.end(), args.begin(), args.end());
        if (RunGame(all) != 0) ADD_FAILURE() << "the game did not exit cleanly";
        return ReadLog(log);
    }

    static std::vector<json> Named(const std::vector<json>& records, const std::string& name) {
        std::vector<json> out;
        for (const json& r : records) {
            if (r["event"] == name) out.push_back(r);
        }
        return out;
    }
};

TEST_F(TutorialHeadless, OnlyTheLevelNameLevelGreetsWithTapToStartAndThePlayersFirstPressHidesIt) {
    struct Case {
        int level;  // Meadow has a LevelName root, Forest a plain one
        bool greets;
        const char* frames;  // enough to see the level built, or the run released
    };
    for (const Case& c : {Case{1, true, "280"}, Case{2, false, "60"}}) {
        SCOPED_TRACE(c.level);
        const auto records = Run({"--autoplay", "--frames", c.frames}, c.level);
        const auto shown = Named(records, "tutorial_shown");
        ASSERT_EQ(Named(records, "level_built").size(), 1u);
        if (!c.greets) {
            EXPECT_TRUE(shown.empty());
            continue;
        }
        const auto released = Named(records, "ball_released");
        ASSERT_EQ(released.size(), 1u);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]["type"], "Tap");
        EXPECT_EQ(shown[0]["text"], "Tap to Start");
        const auto hidden = Named(records, "tutorial_hidden");
        ASSERT_EQ(hidden.size(), 1u);
        EXPECT_EQ(hidden[0]["type"], "Tap");
        EXPECT_LT(shown[0]["frame"].get<int>(), hidden[0]["frame"].get<int>());
        EXPECT_LE(hidden[0]["frame"].get<int>(),
                  released[0]["frame"].get<int>());  // gone before the run starts
    }
}

TEST_F(TutorialHeadless, OfflineFromTheStartFreezesTheGameUnderTheNoInternetPopUp) {
    const auto records = Run({"--autoplay", "--offline", "--frames", "330"});
    const auto opened = Named(records, "popup_opened");
    const json* noInternet = nullptr;
    for (const json& r : opened) {
        if (r["popup"] == "NoInternet") noInternet = &r;
    }
    ASSERT_NE(noInternet, nullptr);
    const auto scales = Named(records, "time_scale");
    ASSERT_EQ(scales.size(), 1u);
    EXPECT_EQ(scales[0]["value"], 0.0);
    const double frozenAt = (*noInternet)["t"];
    for (const json& r : records) EXPECT_LE(r["t"].get<double>(), frozenAt + 1e-9) << r.dump();
    EXPECT_GT(records.back()["frame"].get<int>(), (*noInternet)["frame"].get<int>() + 20);  // frames went on
}

TEST_F(TutorialHeadless, TheNetworkGoingAwayMidRunOpensThePopUpAtTheNextCheck) {
    const auto records = Run({"--autoplay", "--offline-after", "4.6", "--frames", "310"});
    const auto offline = Named(records, "network_forced_offline");
    ASSERT_EQ(offline.size(), 1u);
    const auto scales = Named(records, "time_scale");
    ASSERT_EQ(scales.size(), 1u);
    EXPECT_GT(scales[0]["t"].get<double>(), offline[0]["t"].get<double>());
    EXPECT_GT(Named(records, "ball_released").size(), 0u);  // the run was under way
}

}  // namespace
