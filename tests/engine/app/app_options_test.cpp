/*
 * Turns lists of command-line arguments into AppOptions and checks the fields, or the text of the
 * CommandLineError that a bad list raises. Two tables carry most of the work: one pairs arguments
 * with a predicate on the parsed result, the other pairs them with a part of the expected message.
 * Smaller tests cover the defaults, the usage text and the argc/argv form of Parse. Parsing is
 * tested on its own, without starting a run, and the tests share no state, so rows can be added in
 * any order.
 */
#include "engine/app/app_options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/command_line_error.h"

namespace engine {
namespace {

// Pins what a plain start does: a portrait window on the main scene with nothing extra switched
// on.
TEST(AppOptionsTest, NoArgumentsGiveTheDefaults) {
    const AppOptions o = AppOptions::Parse(std::vector<std::string>{});
    EXPECT_EQ(o.windowWidth, 540);
    EXPECT_EQ(o.windowHeight, 960);
    EXPECT_FALSE(o.headless);
    // An empty optional keeps "no limit given" apart from a number of frames; 0 is not used for
    // that and is refused as a value.
    EXPECT_FALSE(o.maxFrames.has_value());
    EXPECT_EQ(o.scene, "Scenes/Main.json");
    EXPECT_TRUE(o.screenshots.empty());
    EXPECT_FALSE(o.debugPanel);
}

// One accepted command line. The arguments leave out the program name, as the vector form of Parse
// expects.
struct GoodCase {
    std::vector<std::string> args;
    // Looks only at the fields the row is about, so a new option does not disturb the existing
    // rows.
    std::function<bool(const AppOptions&)> holds;
    const char* what;
};

TEST(AppOptionsTest, GoodOptionsAreRead) {
    // Several rows sit on a limit. The largest seed is 2^64 - 1, which a signed 64-bit number
    // cannot hold, and 0.1 is the longest frame delta allowed. --levels is accepted both before
    // and after --autoplay, so whether the two go together can be judged only once the whole line
    // has been read.
    const std::vector<GoodCase> cases = {
        {{"--window", "1080x1920"},
         [](const AppOptions& o) { return o.windowWidth == 1080 && o.windowHeight == 1920; },
         "window size"},
        {{"--window=300x200"},
         [](const AppOptions& o) { return o.windowWidth == 300 && o.windowHeight == 200; },
         "window size after ="},
        {{"--headless"}, [](const AppOptions& o) { return o.headless; }, "headless"},
        {{"--frames", "90"}, [](const AppOptions& o) { return o.maxFrames == 90u; }, "frames"},
        {{"--screenshot", "1:out.png", "--screenshot", "2.5:b/c.PNG"},
         [](const AppOptions& o) {
             // Vector equality compares order as well as content, so this also proves that parsing
             // keeps the order of the command line. It shows too that the .png ending is matched
             // without regard to case.
             return o.screenshots == std::vector<ScreenshotRequest>{{1.0, "out.png"}, {2.5, "b/c.PNG"}};
         },
         "repeated screenshots in order"},
        {{"--screenshot", "0:/tmp/x:y.png"},
         [](const AppOptions& o) {
             // The split is at the first colon: "0:/tmp/x:y.png" gives 0 seconds and the file
             // "/tmp/x:y.png". Splitting at the last one would leave "0:/tmp/x" as the seconds.
             return o.screenshots.size() == 1 && o.screenshots[0].file == "/tmp/x:y.png";
         },
         "a colon inside the file name"},
        {{"--scene", "Scenes/Sample.json"},
         [](const AppOptions& o) { return o.scene == "Scenes/Sample.json"; },
         "scene"},
        {{"--assets", "/a"}, [](const AppOptions& o) { return o.assetsDir == "/a"; }, "assets"},
        {{"--log", "out.jsonl"}, [](const AppOptions& o) { return o.logFile == "out.jsonl"; }, "log"},
        {{"--replay", "in.jsonl"}, [](const AppOptions& o) { return o.replayFile == "in.jsonl"; }, "replay"},
        {{"--seed", "18446744073709551615"},
         [](const AppOptions& o) { return o.seed == 18446744073709551615ull; },
         "largest seed"},
        {{"--prefs", "p.json"}, [](const AppOptions& o) { return o.prefsFile == "p.json"; }, "prefs"},
        {{"--offline"}, [](const AppOptions& o) { return o.offline; }, "offline"},
        {{"--offline-after", "3.5"},
         [](const AppOptions& o) { return o.offlineAfterSeconds == 3.5; },
         "offline after"},
        {{"--autoplay", "--levels", "3"},
         [](const AppOptions& o) { return o.autoplay && o.levels == 3; },
         "autoplay with levels"},
        {{"--levels", "2", "--autoplay"},
         [](const AppOptions& o) { return o.autoplay && o.levels == 2; },
         "levels before autoplay"},
        {{"--ads-layout"}, [](const AppOptions& o) { return o.adsLayout; }, "ads layout"},
        {{"--look", "0"}, [](const AppOptions& o) { return o.look == 0; }, "look 0"},
        {{"--debug-panel"}, [](const AppOptions& o) { return o.debugPanel; }, "debug panel"},
        {{"--help"}, [](const AppOptions& o) { return o.help; }, "help"},
        {{"--check"},
         [](const AppOptions& o) { return o.check && o.checkLevels.empty(); },
         "check every level"},
        {{"--check", "Meadow", "Forest", "--headless"},
         [](const AppOptions& o) {
             // The bare words after --check are taken as level names until the next option, so
             // --headless ends the list and still takes effect itself.
             return o.check && o.checkLevels == std::vector<std::string>{"Meadow", "Forest"} && o.headless;
         },
         "check named levels"},
        {{"--watch"}, [](const AppOptions& o) { return o.watch; }, "watch"},
        {{"--autoplay", "--bot-skill", "sloppy"},
         [](const AppOptions& o) { return o.botSkill == "sloppy"; },
         "bot skill"},
        {{"--headless", "--frame-delta", "0.1"},
         [](const AppOptions& o) { return o.frameDeltaSeconds == 0.1; },
         "frame delta"},
        {{"--frames", "5", "--frames", "7"},
         [](const AppOptions& o) { return o.maxFrames == 7u; },
         "the last of a repeated option wins"},
        {{"--headless", "--audio-capture", "mix.wav"},
         [](const AppOptions& o) { return o.audioCaptureFile == std::filesystem::path("mix.wav"); },
         "audio capture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared outside the macro, which wraps its statement in a block of its own; the result
        // is still needed on the next line.
        AppOptions o;
        // A throw ends the test at this row, since there would be no parsed value to check; a
        // predicate that fails lets the later rows run.
        ASSERT_NO_THROW(o = AppOptions::Parse(c.args));
        EXPECT_TRUE(c.holds(o));
    }
}

// One refused command line and a piece of the message it must give.
struct BadCase {
    std::vector<std::string> args;
    // Matched as a substring. A row can pin the whole sentence, or just the option name or the
    // quoted value where the rest is covered by another row.
    std::string messagePart;
};

TEST(AppOptionsTest, BadOptionsFailNamingTheOption) {
    // The rows go through the ways a value can be wrong: missing, empty, not a number, followed by
    // other text, out of range, or given without the option it depends on. "nan" reads as a
    // floating-point number, so a parse that merely succeeds is not enough for seconds. "1:.png"
    // has the right ending but no name in front of it. "Meadow" before --check is a stray
    // argument, because level names count only after that option.
    const std::vector<BadCase> cases = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"stray"}, "unexpected argument \"stray\""},
        {{"--frames"}, "--frames: missing N"},
        {{"--frames", "0"}, "--frames: expected a whole number of at least 1, got \"0\""},
        {{"--frames", "-3"}, "--frames: expected"},
        {{"--frames", "12abc"}, "got \"12abc\""},
        {{"--window", "540"}, "--window: expected WIDTHxHEIGHT"},
        {{"--window", "540x"}, "got \"540x\""},
        {{"--window", "0x960"}, "--window: expected"},
        {{"--window", "99999x960"}, "at most 16384"},
        {{"--screenshot", "out.png"}, "--screenshot: expected SECONDS:FILE.png"},
        {{"--screenshot", "1:out.jpg"}, "ending in .png"},
        {{"--screenshot", "-1:out.png"}, "--screenshot: expected a number of seconds"},
        {{"--screenshot", "nan:out.png"}, "--screenshot: expected a number of seconds"},
        {{"--screenshot", "1:.png"}, "ending in .png"},
        {{"--seed", "x"}, "--seed: expected"},
        {{"--levels", "0"}, "--levels: expected"},
        {{"--levels", "3"}, "--levels: only with --autoplay"},
        {{"--headless", "--levels=1"}, "--levels: only with --autoplay"},
        {{"--look", "-1"}, "--look: expected"},
        {{"--offline-after", "soon"}, "--offline-after: expected"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--scene="}, "--scene: expected a scene path"},
        {{"--log", ""}, "--log: expected a file name"},
        {{"Meadow", "--check"}, "unexpected argument \"Meadow\""},
        {{"--autoplay", "--bot-skill", "perfect"},
         "--bot-skill: expected careful, average, sloppy or straight"},
        {{"--bot-skill", "sloppy"}, "--bot-skill: only with --autoplay"},
        {{"--headless", "--frame-delta", "0"}, "--frame-delta: expected seconds above 0"},
        {{"--headless", "--frame-delta", "0.25"}, "--frame-delta: expected seconds above 0 and at most 0.1"},
        {{"--frame-delta", "0.1"}, "--frame-delta: only with --headless"},
        {{"--audio-capture", "mix.wav"}, "--audio-capture: only with --headless"},
        {{"--headless", "--audio-capture", ""}, "--audio-capture: expected a file name"},
    };
    for (const auto& c : cases) {
        // The first argument is the label, so a row needs at least one. Several rows share a
        // label, such as --frames; the printed message tells them apart.
        SCOPED_TRACE(c.args.front());
        // Caught by hand because the text is needed as well as the type. An exception of another
        // type leaves the loop and fails the test.
        try {
            AppOptions::Parse(c.args);
            // Reached only when Parse returned normally. The failure is not fatal, so the
            // remaining rows are still tried.
            ADD_FAILURE() << "no error for the bad arguments";
        } catch (const CommandLineError& e) {
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << e.what();
        }
    }
}

TEST(AppOptionsTest, UsageListsEveryOption) {
    const std::string usage = AppOptions::Usage();
    // An option added to the parser needs an entry here too, as the list is kept by hand. Where a
    // placeholder is included, as in "--frames N", the help must show the form of the value as
    // well.
    for (const char* option : {"--window WxH",
                               "--headless",
                               "--frames N",
                               "--screenshot SECONDS:FILE.png",
                               "--scene",
                               "--assets",
                               "--log",
                               "--replay",
                               "--seed",
                               "--prefs",
                               "--offline",
                               "--offline-after",
                               "--autoplay",
                               "--levels",
                               "--ads-layout",
                               "--look",
                               "--debug-panel",
                               "--check",
                               "--watch",
                               "--bot-skill SKILL",
                               "--frame-delta SECONDS",
                               "--audio-capture FILE.wav",
                               "--help"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

TEST(AppOptionsTest, ArgvSkipsTheProgramName) {
    // Held in strings because argv wants writable char pointers, which string literals do not
    // give.
    std::string program = "snowroll", headless = "--headless";
    char* argv[] = {program.data(), headless.data()};
    // The count of 2 bounds the array, which has no null at its end. If the program name were not
    // skipped, "snowroll" would be refused as an unexpected argument.
    const AppOptions o = AppOptions::Parse(2, argv);
    EXPECT_TRUE(o.headless);
}

}  // namespace
}  // namespace engine
