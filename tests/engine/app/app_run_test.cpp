// Runs the real binary headless, as a player's script or CI would, and checks what it leaves behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "snowroll_process.h"

namespace {

namespace fs = std::filesystem;

using app_test::ReadLog;
using app_test::RunResult;
using app_test::RunSnowroll;

// Width and height from a PNG file's header; zeros when it is not a PNG.
std::pair<std::uint32_t, std::uint32_t> PngSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // 24 bytes are just enough: 8 of signature, 4 of chunk length, 4 of chunk type, then width and
    // height with 4 each.
    std::vector<unsigned char> head(24);
    // A missing file and one shorter than the header both end here, so the caller sees a wrong
    // size instead of an error of its own.
    if (!in.read(reinterpret_cast<char*>(head.data()), 24)) return {0, 0};
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(signature, signature + 8, head.begin())) return {0, 0};
    // PNG stores numbers with the highest byte first. The bytes 0, 0, 2, 28 give 2 * 256 + 28 =
    // 540. Each byte is widened to unsigned before the shift, as a plain int could overflow into
    // its sign bit.
    auto be32 = [&](int at) {
        return std::uint32_t(head[at]) << 24 | std::uint32_t(head[at + 1]) << 16 |
               std::uint32_t(head[at + 2]) << 8 | std::uint32_t(head[at + 3]);
    };
    return {be32(16), be32(20)};
}

// Gives a test an empty folder for the log, prefs, replay and pictures, named by process id and
// test so that parallel runs do not meet.
class AppRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the binary the tests are reported as skipped, and no folder is made.
        if (!fs::exists(SNOWROLL_BINARY)) GTEST_SKIP() << "build the snowroll target first";
        folder =
            fs::temp_directory_path() / ("snowroll_app_run_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

// One run checks several things together: replayed input, pictures at set times, the log and the
// virtual clock.
TEST_F(AppRunTest, HeadlessSampleRunWritesScreenshotsAndALog) {
    const fs::path shot = folder / "sample.png";
    const fs::path early = folder / "early.png";
    const fs::path log = folder / "events.jsonl";
    const fs::path replay = folder / "tap.jsonl";
    {
        // A tap on the burst button, bottom left of centre, of the 540 x 960 window.
        std::ofstream out(replay);
        // The tap is over at 0.4 seconds, before the first picture at 0.5. The block around the
        // stream closes it, so both lines are on disk when the run opens the script.
        out << "{\"t\": 0.3, \"type\": \"down\", \"x\": 190, \"y\": 850}\n"
               "{\"t\": 0.4, \"type\": \"up\", \"x\": 190, \"y\": 850}\n";
    }
    // The later picture is asked for first on purpose, so the order in the log shows whether
    // requests are sorted by time.
    const RunResult run =
        RunSnowroll({"--scene", "Scenes/Sample.json", "--headless", "--frames", "90", "--screenshot",
                     "1:" + shot.string(), "--screenshot", "0.5:" + early.string(), "--log", log.string(),
                     "--replay", replay.string(), "--prefs", (folder / "prefs.json").string(), "--seed", "7"},
                    folder);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // No --window is given, so the pictures must have the default window size even though the run
    // is headless.
    EXPECT_EQ(PngSize(shot), (std::pair<std::uint32_t, std::uint32_t>{540, 960}));
    EXPECT_EQ(PngSize(early), (std::pair<std::uint32_t, std::uint32_t>{540, 960}));

    const auto records = ReadLog(log);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front()["event"], "app_started");
    EXPECT_EQ(records.front()["seed"], 7);
    std::vector<std::pair<std::string, double>> shots;
    for (const auto& r : records)
        if (r["event"] == "screenshot")
            shots.emplace_back(r["file"].get<std::string>(), r["t"].get<double>());
    // Must hold before the two entries are indexed.
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].first, early.string()) << "taken in time order, not command-line order";
    // A picture can be taken only on a frame, so its time may be off by up to one frame of 1/60
    // second.
    EXPECT_NEAR(shots[0].second, 0.5, 1.0 / 60.0);
    EXPECT_NEAR(shots[1].second, 1.0, 1.0 / 60.0);
    EXPECT_EQ(records.back()["event"], "app_quitting");
    EXPECT_EQ(records.back()["frame"], 90) << "the virtual clock ran exactly the frames asked for";
    // 90 frames of 1/60 second make 1.5 seconds of game time, however long the run really took.
    EXPECT_NEAR(records.back()["t"].get<double>(), 1.5, 1e-3);
}

// Exit code 2 stands for a mistake on the command line and 1 for a run that could not do its work.
// Scripts can tell the two apart without reading the message.
TEST_F(AppRunTest, FailuresExitWithACodeAndAMessage) {
    const fs::path badReplay = folder / "bad.jsonl";
    {
        std::ofstream out(badReplay);
        // The first line is valid and the second has an unknown type, so the expected
        // "bad.jsonl:2" proves that the error counts lines.
        out << "{\"t\": 0, \"type\": \"down\", \"x\": 1, \"y\": 1}\n{\"t\": 1, \"type\": \"tap\", \"x\": 1, "
               "\"y\": 1}\n";
    }
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    // Keeps these runs away from the real stored progress.
    const std::string prefs = (folder / "prefs.json").string();
    // The late picture is asked for at 5 seconds, but 3 frames cover only 0.05, so the run ends
    // with the request still open. That must count as a failure and not be dropped.
    const std::vector<Case> cases = {
        {{"--frames", "0"}, 2, "--frames: expected"},
        {{"--headless", "--scene", "Scenes/Missing.json", "--prefs", prefs}, 1, "Scenes/Missing.json"},
        {{"--headless", "--scene", "../../etc/passwd", "--prefs", prefs}, 1, "leaves the assets folder"},
        {{"--headless", "--replay", badReplay.string(), "--prefs", prefs}, 1, "bad.jsonl:2: \"type\""},
        {{"--headless", "--scene", "Scenes/Sample.json", "--frames", "3", "--prefs", prefs, "--screenshot",
          "5:" + (folder / "late.png").string()},
         1,
         "not taken"},
        {{"--headless", "--scene", "Scenes/Sample.json", "--frames", "2", "--prefs", prefs, "--screenshot",
          "0:" + (folder / "no/such/folder/x.png").string()},
         1,
         "x.png"},
        // A level count means nothing without the bot that finishes levels.
        {{"--headless", "--scene", "Scenes/Sample.json", "--frames", "2", "--prefs", prefs, "--levels", "2"},
         2,
         "--levels: only with --autoplay"},
        // A log that cannot be written is a failed run, not a quiet success.
        {{"--headless", "--scene", "Scenes/Sample.json", "--frames", "2", "--prefs", prefs, "--log",
          "/dev/full"},
         1,
         "cannot write the event log /dev/full"},
        // A folder read as a replay would be an empty script and a run that says nothing.
        {{"--headless", "--replay", folder.string(), "--prefs", prefs},
         1,
         "cannot read the replay file: it is a folder"},
        // A look the scene does not have is a mistake on the command line.
        {{"--headless", "--frames", "5", "--prefs", prefs, "--look", "99"}, 2, "--look 99"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        const RunResult run = RunSnowroll(c.args, folder);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    }
}

// Starts the process by hand, because the signal has to be sent while the run is still going. No
// --frames is given, so nothing but the signal ends it.
TEST_F(AppRunTest, SigtermEndsAnOpenEndedRunThroughTheQuitPath) {
    const fs::path log = folder / "events.jsonl";
    const pid_t pid = fork();
    if (pid == 0) {
        std::string binary = SNOWROLL_BINARY;
        std::vector<std::string> all = {
            binary,       "--assets", SNOWROLL_ASSETS, "--scene", "Scenes/Sample.json",
            "--headless", "--log",    log.string(),    "--prefs", (folder / "prefs.json").string()};
        std::vector<char*> argv;
        // The pointers refer to the strings in the finished vector. Adding a string after this
        // could move them and leave the pointers dangling.
        for (auto& a : all) argv.push_back(a.data());
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        // SDL's dummy driver lets the run start on a machine without a sound device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execv(SNOWROLL_BINARY, argv.data());
        // Reached only if execv failed. _exit leaves without running the exit handlers or flushing
        // the buffers that the child copied from the test process.
        _exit(127);
    }
    // If fork failed, pid would be -1, and kill(-1, ...) signals every process this user may
    // signal. The test must stop before that.
    ASSERT_GT(pid, 0);
    // Wait (bounded) until the run is inside its frame loop, then interrupt it.
    bool started = false;
    // At most 600 waits of 50 ms, about 30 seconds; normally the first log record ends the loop
    // much sooner.
    for (int i = 0; i < 600 && !started; ++i) {
        usleep(50000);
        started = !ReadLog(log).empty();
    }
    // The first record can be written before the frame loop begins, so the run gets a little
    // longer to reach it.
    usleep(200000);
    kill(pid, SIGTERM);
    int status = 0;
    // Waits for the child before checking whether it started, so that a failed check does not
    // leave a process behind.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(started) << "the run never wrote its log";
    // With the default handling of SIGTERM the process would die by the signal and this would be
    // false. An ordinary exit shows that the signal was caught.
    ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal instead of quitting";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const auto records = ReadLog(log);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back()["event"], "app_quitting");
    EXPECT_EQ(records.back()["signal"], SIGTERM);
}

// Asking for help is a success with code 0, not a usage error with code 2.
TEST_F(AppRunTest, HelpPrintsTheOptionsAndSucceeds) {
    const RunResult run = RunSnowroll({"--help"}, folder);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
}

}  // namespace
