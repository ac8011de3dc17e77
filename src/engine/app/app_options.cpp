/*
 * Turns command-line arguments into an AppOptions record, driven by one table that pairs each
 * option's name and help text with a function that checks a value and stores it. Parse looks each
 * option up in that table, hands it its value, and tests rules between options once the loop is
 * done. Usage prints the same table, so a new entry is both accepted and documented. Bad input
 * leaves through a CommandLineError, so the caller gets a complete record or none.
 */
#include "engine/app/app_options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string_view>

#include "engine/app/command_line_error.h"
#include "engine/core/decimal.h"

namespace engine {
namespace {

// Inclusive limit for either side: 16384 is accepted, 16385 is refused.
constexpr int kMaxWindowSide = 16384;

// Being noreturn lets callers read an optional straight after their check, with no return of their
// own. A call for --seed with the text abc reads: --seed: expected a whole number of at least 0,
// got "abc".
[[noreturn]] void Fail(std::string_view option, std::string_view expected, std::string_view got) {
    throw CommandLineError(std::string(option) + ": expected " + std::string(expected) + ", got \"" +
                           std::string(got) + "\"");
}

// Accepts text only if the whole of it is one number that fits T. from_chars skips no blanks and
// takes no plus sign, and it takes a minus only for signed types, so " 5", "+5" and, for an
// unsigned T, "-5" all give nullopt.
template <class T>
std::optional<T> ToInteger(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Comparing ptr with end catches trailing text: "12px" parses as 12 but stops at the p.
    // Overflow shows up in ec.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Text that is no number and a number below minimum get the same message, so expected has to state
// the minimum too. The upper bound is that of T itself.
template <class T>
T ParseInteger(std::string_view option, std::string_view text, T minimum, std::string_view expected) {
    const auto value = ToInteger<T>(text);
    if (!value || *value < minimum) Fail(option, expected, text);
    return *value;
}

double ParseSeconds(std::string_view option, std::string_view text) {
    const std::optional<double> value = ParseDecimal(text);
    // NaN compares false with everything, so the test against 0 would let it through; isfinite
    // stops it, along with infinity.
    if (!value || !std::isfinite(*value) || *value < 0.0)
        Fail(option, "a number of seconds of at least 0", text);
    return *value;
}

bool EndsWithPng(std::string_view file) {
    // A bare ".png" has no name before the extension and is refused; this also keeps the
    // subtraction below from wrapping.
    if (file.size() <= 4) return false;
    std::string tail(file.substr(file.size() - 4));
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 can be.
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ".png";
}

// Writes to out only after both sides pass, and sets windowSizeGiven even when the size equals the
// default.
void ParseWindow(std::string_view text, AppOptions& out) {
    constexpr std::string_view kOption = "--window";
    constexpr std::string_view kExpected = "WIDTHxHEIGHT such as 540x960";
    const auto x = text.find('x');
    if (x == std::string_view::npos) Fail(kOption, kExpected, text);
    const auto width = ToInteger<int>(text.substr(0, x));
    // For "540x960" x is 3, giving "540" and "960". "540x" leaves an empty height and "1x2x3" a
    // height of "2x3"; ToInteger refuses both.
    const auto height = ToInteger<int>(text.substr(x + 1));
    if (!width || !height || *width < 1 || *height < 1) Fail(kOption, kExpected, text);
    if (*width > kMaxWindowSide || *height > kMaxWindowSide)
        Fail(kOption, "sides of at most " + std::to_string(kMaxWindowSide) + " pixels", text);
    out.windowWidth = *width;
    out.windowHeight = *height;
    out.windowSizeGiven = true;
}

void ParseScreenshot(std::string_view text, AppOptions& out) {
    constexpr std::string_view kOption = "--screenshot";
    // The first colon splits the text, so any later one belongs to the file name: "2.5:a:b.png"
    // means a:b.png at 2.5 seconds.
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) Fail(kOption, "SECONDS:FILE.png", text);
    const double seconds = ParseSeconds(kOption, text.substr(0, colon));
    const std::string_view file = text.substr(colon + 1);
    if (!EndsWithPng(file)) Fail(kOption, "a file name ending in .png after the colon", text);
    out.screenshots.push_back({seconds, std::filesystem::path(std::string(file))});
}

// Matching is exact, including case. The message spells the names out separately, so a change to
// kBotSkills needs one here as well.
void ParseBotSkill(std::string_view text, AppOptions& out) {
    for (const char* skill : AppOptions::kBotSkills) {
        if (text == skill) {
            out.botSkill = std::string(text);
            return;
        }
    }
    Fail("--bot-skill", "careful, average, sloppy or straight", text);
}

// An empty valueName does more than shape the help: Parse reads it as "takes no value" and calls
// apply with an empty view.
struct OptionSpec {
    std::string_view name;
    std::string_view valueName;  // empty for a switch
    std::string_view help;
    std::function<void(std::string_view value, AppOptions& out)> apply;
};

// Built on the first call and kept until the program exits, so pointers from FindSpec stay valid.
// The order here is the order of the help text.
const std::vector<OptionSpec>& Specs() {
    static const std::vector<OptionSpec> specs = {
        {"--window", "WxH", "window size in pixels (default 540x960)", ParseWindow},
        {"--headless", "", "run without a window on the virtual clock (1/60 s a frame)",
         [](std::string_view, AppOptions& o) { o.headless = true; }},
        {"--frames", "N", "stop after N frames",
         [](std::string_view v, AppOptions& o) {
             o.maxFrames = ParseInteger<std::uint64_t>("--frames", v, 1, "a whole number of at least 1");
         }},
        {"--screenshot", "SECONDS:FILE.png", "write the screen at that game time (repeatable)",
         ParseScreenshot},
        {"--scene", "PATH", "scene to open, under the assets folder (default Scenes/Main.json)",
         [](std::string_view v, AppOptions& o) {
             // Parse only notices a missing value; "--scene=" arrives here as an empty one. The
             // other path options check for the same reason.
             if (v.empty()) Fail("--scene", "a scene path", v);
             o.scene = std::string(v);
         }},
        {"--assets", "DIR", "the assets folder (default: assets/ next to the program)",
         [](std::string_view v, AppOptions& o) {
             if (v.empty()) Fail("--assets", "a folder", v);
             o.assetsDir = std::filesystem::path(std::string(v));
         }},
        {"--log", "FILE", "write the event log, one JSON object a line",
         [](std::string_view v, AppOptions& o) {
             if (v.empty()) Fail("--log", "a file name", v);
             o.logFile = std::filesystem::path(std::string(v));
         }},
        {"--replay", "FILE", "feed timed pointer, key and gamepad events from a JSON-lines file",
         [](std::string_view v, AppOptions& o) {
             if (v.empty()) Fail("--replay", "a file name", v);
             o.replayFile = std::filesystem::path(std::string(v));
         }},
        {"--seed", "N", "seed of the random source",
         [](std::string_view v, AppOptions& o) {
             o.seed = ParseInteger<std::uint64_t>("--seed", v, 0, "a whole number of at least 0");
         }},
        {"--prefs", "FILE", "preference file to read and write",
         [](std::string_view v, AppOptions& o) {
             if (v.empty()) Fail("--prefs", "a file name", v);
             o.prefsFile = std::filesystem::path(std::string(v));
         }},
        {"--offline", "", "act as if there were no network",
         [](std::string_view, AppOptions& o) { o.offline = true; }},
        {"--offline-after", "SECONDS", "lose the network at that game time",
         [](std::string_view v, AppOptions& o) {
             o.offlineAfterSeconds = ParseSeconds("--offline-after", v);
         }},
        {"--autoplay", "", "let a bot steer the ball",
         [](std::string_view, AppOptions& o) { o.autoplay = true; }},
        {"--levels", "N", "with --autoplay: quit after N finished levels",
         [](std::string_view v, AppOptions& o) {
             o.levels = ParseInteger<int>("--levels", v, 1, "a whole number of at least 1");
         }},
        {"--ads-layout", "", "show the ads layout of the screens",
         [](std::string_view, AppOptions& o) { o.adsLayout = true; }},
        {"--look", "N", "apply scene look N right after start",
         [](std::string_view v, AppOptions& o) {
             o.look = ParseInteger<int>("--look", v, 0, "a whole number of at least 0");
         }},
        {"--debug-panel", "", "show the debug panel from the start",
         [](std::string_view, AppOptions& o) { o.debugPanel = true; }},
        {"--check", "",
         "check the scene, its levels (or the LEVEL names after it) and every file they use, then exit",
         [](std::string_view, AppOptions& o) { o.check = true; }},
        {"--watch", "", "rebuild the current level when its file or a template it uses changes",
         [](std::string_view, AppOptions& o) { o.watch = true; }},
        {"--bot-skill", "SKILL", "with --autoplay: careful, average, sloppy or straight (default careful)",
         ParseBotSkill},
        {"--frame-delta", "SECONDS", "with --headless: game seconds per frame (default 1/60, at most 0.1)",
         [](std::string_view v, AppOptions& o) {
             const double seconds = ParseSeconds("--frame-delta", v);
             // ParseSeconds lets 0 through, but a frame of 0 seconds would never advance the game
             // clock.
             if (seconds <= 0.0 || seconds > AppOptions::kMaxFrameDeltaSeconds)
                 Fail("--frame-delta", "seconds above 0 and at most 0.1", v);
             o.frameDeltaSeconds = seconds;
         }},
        {"--audio-capture", "FILE.wav", "with --headless: write the mix to a WAV file",
         [](std::string_view v, AppOptions& o) {
             if (v.empty()) Fail("--audio-capture", "a file name", v);
             o.audioCaptureFile = std::filesystem::path(std::string(v));
         }},
        {"--help", "", "print this text and exit", [](std::string_view, AppOptions& o) { o.help = true; }},
    };
    return specs;
}

// Needs the full name, so "--win" does not find "--window"; an unknown name gives nullptr.
const OptionSpec* FindSpec(std::string_view name) {
    for (const auto& spec : Specs())
        if (spec.name == name) return &spec;
    return nullptr;
}

}  // namespace

// Works from left to right: a repeated single-value option keeps its last value, while screenshots
// add up. Level names count only after --check has been seen.
AppOptions AppOptions::Parse(const std::vector<std::string>& args) {
    AppOptions out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (arg.rfind("--", 0) != 0) {
            // Level names may follow --check; anything else bare is a mistake.
            if (!out.check) throw CommandLineError("unexpected argument \"" + args[i] + "\"");
            out.checkLevels.push_back(args[i]);
            continue;
        }
        const auto equals = arg.find('=');
        // Without an equals sign the position is npos and substr returns the whole argument. Only
        // the first sign splits, so a value may contain more of them.
        const std::string_view name = arg.substr(0, equals);
        const OptionSpec* spec = FindSpec(name);
        if (!spec) throw CommandLineError("unknown option " + std::string(name) + " (see --help)");
        if (spec->valueName.empty()) {
            if (equals != std::string_view::npos)
                throw CommandLineError(std::string(name) + " takes no value");
            spec->apply({}, out);
            continue;
        }
        if (equals != std::string_view::npos) {
            spec->apply(arg.substr(equals + 1), out);
            continue;
        }
        if (i + 1 >= args.size())
            throw CommandLineError(std::string(name) + ": missing " + std::string(spec->valueName));
        // Steps i past the value so the loop does not read it again as an argument. The value is
        // taken whatever it looks like, even with leading dashes.
        spec->apply(args[++i], out);
    }
    // Only the bot finishes levels on its own, so a count without it would never end the run.
    if (out.levels && !out.autoplay) throw CommandLineError("--levels: only with --autoplay");
    // Tested after the loop so that --bot-skill may come before or after --autoplay.
    if (out.botSkill && !out.autoplay) throw CommandLineError("--bot-skill: only with --autoplay");
    if (out.frameDeltaSeconds && !out.headless) throw CommandLineError("--frame-delta: only with --headless");
    // A window plays through the sound device, which the mixer does not capture.
    if (out.audioCaptureFile && !out.headless)
        throw CommandLineError("--audio-capture: only with --headless");
    return out;
}

AppOptions AppOptions::Parse(int argc, char** argv) {
    std::vector<std::string> args;
    // Starts at 1 to skip the program name; an argc of 0 or 1 gives an empty list, and so the
    // defaults.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Parse(args);
}

std::string AppOptions::Usage() {
    std::ostringstream text;
    text << "usage: snowroll [options]\n\noptions:\n";
    for (const auto& spec : Specs()) {
        std::string left = "  " + std::string(spec.name);
        if (!spec.valueName.empty()) left += " " + std::string(spec.valueName);
        text << left;
        // Pads the left column to 32 characters, then one more space follows: "  --window WxH" is
        // 14 long and gets 18. A longer entry gets no padding but still has that one space before
        // its help.
        for (std::size_t pad = left.size(); pad < 32; ++pad) text << ' ';
        text << ' ' << spec.help << '\n';
    }
    return text.str();
}

}  // namespace engine
