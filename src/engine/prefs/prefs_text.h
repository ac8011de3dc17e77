#pragma once
// The preference file's text format, read entry by entry and written back in a stable order.
// Reading keeps every entry it can use and lists each one it dropped or changed, so one bad
// entry never costs the player the rest of the file.
// Responsible for: the sections and version of the file, integers clamped into the int range,
// non-finite floats kept as words, and a depth limit that keeps hostile files off the stack.
#include <map>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace engine {

using PrefsValue = std::variant<int, float, std::string>;
using PrefsEntries = std::map<std::string, PrefsValue>;  // sorted: keys are written in a stable order

class PrefsText {
public:
    // The text is no store at all: not JSON, not an object, no usable version, or nested too deep.
    class Unreadable : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    struct Parsed {
        PrefsEntries entries;
        // The engine's own whole-number settings (the window's place), kept apart from the game's.
        std::map<std::string, int> app;
        // One line per entry dropped or changed on the way in, naming its section and key
        // ("ints.Currency: 3000000000 is beyond the int range; kept as 2147483647").
        std::vector<std::string> problems;
    };

    // Reads a whole file's text; throws Unreadable when nothing in it can be trusted.
    static Parsed Parse(const std::string& text);
    // The file form of `entries`: version, then ints, floats and strings, keys sorted, two-space indent.
    static std::string Serialize(const PrefsEntries& entries);
    // The same, with the engine's settings in an "app" section after the game's (none: no section).
    static std::string Serialize(const PrefsEntries& entries, const std::map<std::string, int>& app);

    static constexpr int kFormatVersion = 1;
    // Our files nest three levels; anything far deeper is hostile and refused before it is built.
    static constexpr int kMaxDepth = 32;
};

}  // namespace engine
