// A headless run draws only the frames it takes screenshots of; these runs of the real binary
// check that skipping the others changes nothing a player, a log reader or a picture could see.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "snowroll_process.h"

namespace {

namespace fs = std::filesystem;

using app_test::ReadLog;
using app_test::RunResult;
using app_test::RunSnowroll;

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The log without what differs only because the runs wrote to different folders.
std::vector<nlohmann::json> WithoutFileNames(std::vector<nlohmann::json> records) {
    std::vector<nlohmann::json> kept;
    for (nlohmann::json& record : records) {
        if (record.value("event", "") == "screenshot") continue;
        record.erase("file");  // the prefs file saved, by its path
        kept.push_back(std::move(record));
    }
    return kept;
}

class UndrawnRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(SNOWROLL_BINARY)) GTEST_SKIP() << "build the snowroll target first";
        folder =
            fs::temp_directory_path() / ("snowroll_undrawn_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        unsetenv("SNOWROLL_DRAW_EVERY_FRAME");
        fs::remove_all(folder);
    }

    // One autoplayed level in its own folder: events.jsonl, prefs.json and the screenshots there.
    RunResult Play(const std::string& name, bool drawEveryFrame, const std::vector<std::string>& shots) {
        const fs::path dir = folder / name;
        fs::create_directories(dir);
        // A small window: the drawn run pays for every frame in software GL.
        std::vector<std::string> args = {"--window",   "270x480",
                                         "--headless", "--autoplay",
                                         "--levels",   "1",
                                         "--seed",     "7",
                                         "--log",      (dir / "events.jsonl").string(),
                                         "--prefs",    (dir / "prefs.json").string()};
        for (const std::string& shot : shots) {
            args.push_back("--screenshot");
            args.push_back(shot + ":" + (dir / (shot + ".png")).string());
        }
        if (drawEveryFrame) {
            setenv("SNOWROLL_DRAW_EVERY_FRAME", "1", 1);
        } else {
            unsetenv("SNOWROLL_DRAW_EVERY_FRAME");
        }
        return RunSnowroll(args, dir);
    }

    fs::path folder;
};

// Screenshots early and well into the level (which lasts longer than both): the picture after
// hundreds of undrawn frames must hold the snow tracks painted while nothing was drawn, the ball
// where physics put it, and the UI.
TEST_F(UndrawnRun, LogAndScreenshotsMatchARunDrawnEveryFrame) {
    const std::vector<std::string> shots = {"5", "12"};
    const RunResult drawn = Play("drawn", true, shots);
    ASSERT_EQ(drawn.exitCode, 0) << drawn.errors;
    const RunResult undrawn = Play("undrawn", false, shots);
    ASSERT_EQ(undrawn.exitCode, 0) << undrawn.errors;

    const auto drawnLog = ReadLog(folder / "drawn" / "events.jsonl");
    const auto undrawnLog = ReadLog(folder / "undrawn" / "events.jsonl");
    const auto completed = std::count_if(undrawnLog.begin(), undrawnLog.end(), [](const nlohmann::json& r) {
        return r.value("event", "") == "level_completed";
    });
    EXPECT_EQ(completed, 1) << "the bot should finish the level, or the logs compared say little";
    EXPECT_EQ(WithoutFileNames(undrawnLog), WithoutFileNames(drawnLog));

    for (const std::string& shot : shots) {
        SCOPED_TRACE("screenshot at " + shot + " s");
        const std::string drawnPicture = ReadBytes(folder / "drawn" / (shot + ".png"));
        ASSERT_FALSE(drawnPicture.empty());
        EXPECT_TRUE(ReadBytes(folder / "undrawn" / (shot + ".png")) == drawnPicture)
            << "the undrawn run's picture differs from the drawn run's";
    }
}

// --frame-delta sets the virtual clock's step: the run's last record lands at frames × step.
TEST_F(UndrawnRun, FrameDeltaIsTheVirtualClockStep) {
    struct Case {
        const char* delta;
        int frames;
        double endSeconds;
    };
    for (const Case& c : {Case{"0.05", 40, 2.0}, Case{"0.01", 50, 0.5}}) {
        SCOPED_TRACE(c.delta);
        const fs::path dir = folder / c.delta;
        fs::create_directories(dir);
        const fs::path log = dir / "events.jsonl";
        const RunResult run =
            RunSnowroll({"--scene", "Scenes/Sample.json", "--headless", "--frame-delta", c.delta, "--frames",
                         std::to_string(c.frames), "--log", log.string(), "--prefs",
                         (dir / "prefs.json").string(), "--seed", "7"},
                        dir);
        ASSERT_EQ(run.exitCode, 0) << run.errors;
        const auto records = ReadLog(log);
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.back().value("frame", 0), c.frames);
        EXPECT_NEAR(records.back().value("t", 0.0), c.endSeconds, 1e-4);
    }
}

}  // namespace
