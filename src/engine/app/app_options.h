#pragma once
// What a run was asked to do on the command line: window or headless, how long,
// which scene and assets, screenshots, input replay, the event log, and the switches
// the game reads (seed, offline, autoplay, look, ads layout), and the designer tools
// (check, watch, bot skill). Parse turns argv into
// this record or throws CommandLineError naming the bad option.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct ScreenshotRequest {
    double gameSeconds = 0.0;    // taken on the first frame whose game time reaches this
    std::filesystem::path file;  // a .png file

    bool operator==(const ScreenshotRequest&) const = default;
};

struct AppOptions {
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    int windowWidth = kDefaultWidth;
    int windowHeight = kDefaultHeight;
    bool windowSizeGiven = false;  // --window was given: it wins over the size kept from the last run
    bool headless = false;
    std::optional<std::uint64_t> maxFrames;  // stop after this many frames
    std::vector<ScreenshotRequest> screenshots;
    std::string scene = "Scenes/Main.json";  // relative to the assets folder
    std::optional<std::filesystem::path> assetsDir;
    std::optional<std::filesystem::path> logFile;
    std::optional<std::filesystem::path> replayFile;
    std::optional<std::uint64_t> seed;
    std::optional<std::filesystem::path> prefsFile;
    bool offline = false;
    std::optional<double> offlineAfterSeconds;  // the network goes away at this game time
    bool autoplay = false;
    std::optional<int> levels;  // levels to play before quitting
    bool adsLayout = false;
    std::optional<int> look;
    bool debugPanel = false;
    bool help = false;
    // Designer tools: check the data and exit, rebuild the level when its files change,
    // and how well the bot plays.
    bool check = false;
    std::vector<std::string> checkLevels;  // level names after --check; empty: every level
    bool watch = false;
    std::optional<std::string> botSkill;      // one of kBotSkills, with --autoplay only
    std::optional<double> frameDeltaSeconds;  // headless: game seconds per virtual frame
    std::optional<std::filesystem::path> audioCaptureFile;  // headless: the mix, as a WAV file

    static constexpr const char* kBotSkills[] = {"careful", "average", "sloppy", "straight"};
    // The world clips longer frames (Clock::kMaxFrameSeconds), so a longer step would run slow.
    static constexpr double kMaxFrameDeltaSeconds = 0.1;

    // Reads the arguments after the program name; throws CommandLineError on a bad one.
    static AppOptions Parse(const std::vector<std::string>& args);
    static AppOptions Parse(int argc, char** argv);  // skips argv[0]
    static std::string Usage();                      // the --help text
};

}  // namespace engine
