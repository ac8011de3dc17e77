#include "engine/prefs/prefs_text.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

namespace engine {

namespace {

using Json = nlohmann::json;

constexpr std::size_t kShownChars = 40;  // a hostile value is quoted in a message, not pasted whole

// A value as a message shows it: scalars as written (cut short), containers by kind, so that
// no message recurses through a deep value or grows with it.
std::string Shown(const Json& j) {
    if (j.is_array()) return "an array";
    if (j.is_object()) return "an object";
    std::string text = j.dump();
    if (text.size() > kShownChars) text = text.substr(0, kShownChars) + "...";
    return text;
}

// Walks the text once without building it, and stops at the first container nested deeper
// than the limit; parsing and freeing such a document is what a hostile file aims at.
class DepthCheck : public nlohmann::json_sax<Json> {
public:
    bool TooDeep() const { return m_tooDeep; }

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Enter(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_array() override { return Leave(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;  // the real parse reports it with its own words
    }

private:
    bool Enter() {
        if (++m_depth <= PrefsText::kMaxDepth) return true;
        m_tooDeep = true;
        return false;
    }
    bool Leave() {
        --m_depth;
        return true;
    }

    int m_depth = 0;
    bool m_tooDeep = false;
};

Json ParseDocument(const std::string& text) {
    DepthCheck depth;
    Json::sax_parse(text, &depth);
    if (depth.TooDeep())
        throw PrefsText::Unreadable("nested deeper than " + std::to_string(PrefsText::kMaxDepth) + " levels");
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        // Parse errors, and numbers such as 1e400 that no double holds.
        throw PrefsText::Unreadable(e.what());
    }
}

// An entry as it comes out of the file: its value when usable, and what was wrong on the way.
template <class T>
struct Entry {
    std::optional<T> value;
    std::string problem;  // empty when the entry was read as it stands
};

std::string Key(const char* section, const std::string& key) {
    return std::string(section) + "." + key;
}

// Stored integers are whole numbers; one beyond the int range is clamped to it (never wrapped),
// and a fraction is no integer at all.
Entry<int> IntFromJson(const std::string& name, const Json& j) {
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    const auto clamped = [&](int to) {
        return Entry<int>{to,
                          name + ": " + Shown(j) + " is beyond the int range; kept as " + std::to_string(to)};
    };
    if (j.is_number_unsigned()) {
        const auto value = j.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(kMax)) return clamped(kMax);
        return {static_cast<int>(value), {}};
    }
    if (j.is_number_integer()) {
        const auto value = j.get<std::int64_t>();
        if (value > kMax) return clamped(kMax);
        if (value < kMin) return clamped(kMin);
        return {static_cast<int>(value), {}};
    }
    if (j.is_number_float()) {
        // Whole numbers too long for 64 bits arrive as doubles; they are integers all the same.
        const double value = j.get<double>();
        if (!std::isfinite(value) || std::trunc(value) != value)
            return {std::nullopt, name + ": expected a whole number, got " + Shown(j) + "; dropped"};
        if (value > static_cast<double>(kMax)) return clamped(kMax);
        if (value < static_cast<double>(kMin)) return clamped(kMin);
        return {static_cast<int>(value), {}};
    }
    return {std::nullopt, name + ": expected a whole number, got " + Shown(j) + "; dropped"};
}

// Non-finite floats have no JSON number form; they are kept as these words so they survive.
Json FloatToJson(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    return static_cast<double>(value);
}

Entry<float> FloatFromJson(const std::string& name, const Json& j) {
    constexpr float kMax = std::numeric_limits<float>::max();
    if (j.is_number()) {
        // A double beyond the float range has no float to become; clamp it like an integer.
        const double value = j.get<double>();
        if (value > static_cast<double>(kMax) || value < -static_cast<double>(kMax)) {
            const float to = value > 0 ? kMax : -kMax;
            return {to, name + ": " + Shown(j) + " is beyond the float range; kept as " + Json(to).dump()};
        }
        return {static_cast<float>(value), {}};
    }
    if (j == "nan") return {std::numeric_limits<float>::quiet_NaN(), {}};
    if (j == "inf") return {std::numeric_limits<float>::infinity(), {}};
    if (j == "-inf") return {-std::numeric_limits<float>::infinity(), {}};
    return {std::nullopt, name + ": expected a number, got " + Shown(j) + "; dropped"};
}

Entry<std::string> StringFromJson(const std::string& name, const Json& j) {
    if (j.is_string()) return {j.get<std::string>(), {}};
    return {std::nullopt, name + ": expected a string, got " + Shown(j) + "; dropped"};
}

// Reads one section into `parsed`; a key already taken by an earlier section keeps that entry.
template <class T, class Read>
void ReadSection(const Json& root, const char* section, Read read, PrefsText::Parsed& parsed) {
    const auto it = root.find(section);
    if (it == root.end()) return;
    if (!it->is_object()) {
        parsed.problems.push_back(std::string(section) + ": expected an object of entries, got " +
                                  Shown(*it) + "; dropped");
        return;
    }
    for (const auto& [key, j] : it->items()) {
        const std::string name = Key(section, key);
        if (parsed.entries.count(key)) {
            parsed.problems.push_back(name + ": the key is listed twice; the first entry is kept");
            continue;
        }
        Entry<T> entry = read(name, j);
        if (!entry.problem.empty()) parsed.problems.push_back(std::move(entry.problem));
        if (entry.value) parsed.entries[key] = std::move(*entry.value);
    }
}

// The engine's settings are whole numbers of their own section; the game never sees them.
void ReadAppSection(const Json& root, PrefsText::Parsed& parsed) {
    const auto it = root.find("app");
    if (it == root.end()) return;
    if (!it->is_object()) {
        parsed.problems.push_back("app: expected an object of entries, got " + Shown(*it) + "; dropped");
        return;
    }
    for (const auto& [key, j] : it->items()) {
        Entry<int> entry = IntFromJson(Key("app", key), j);
        if (!entry.problem.empty()) parsed.problems.push_back(std::move(entry.problem));
        if (entry.value) parsed.app[key] = *entry.value;
    }
}

void CheckVersion(const Json& root) {
    const auto version = root.find("version");
    if (version == root.end() || !version->is_number_integer())
        throw PrefsText::Unreadable("no \"version\" number");
    const bool newer =
        version->is_number_unsigned()
            ? version->get<std::uint64_t>() > static_cast<std::uint64_t>(PrefsText::kFormatVersion)
            : version->get<std::int64_t>() > PrefsText::kFormatVersion;
    if (newer)
        throw PrefsText::Unreadable("version " + Shown(*version) + " is newer than this game reads (" +
                                    std::to_string(PrefsText::kFormatVersion) + ")");
}

}  // namespace

PrefsText::Parsed PrefsText::Parse(const std::string& text) {
    const Json root = ParseDocument(text);
    if (!root.is_object()) throw Unreadable("expected a JSON object");
    CheckVersion(root);
    Parsed parsed;
    ReadSection<int>(root, "ints", IntFromJson, parsed);
    ReadSection<float>(root, "floats", FloatFromJson, parsed);
    ReadSection<std::string>(root, "strings", StringFromJson, parsed);
    ReadAppSection(root, parsed);
    return parsed;
}

std::string PrefsText::Serialize(const PrefsEntries& entries) {
    return Serialize(entries, {});
}

std::string PrefsText::Serialize(const PrefsEntries& entries, const std::map<std::string, int>& app) {
    Json ints = Json::object();
    Json floats = Json::object();
    Json strings = Json::object();
    for (const auto& [key, value] : entries) {
        if (const int* i = std::get_if<int>(&value)) ints[key] = *i;
        if (const float* f = std::get_if<float>(&value)) floats[key] = FloatToJson(*f);
        if (const std::string* s = std::get_if<std::string>(&value)) strings[key] = *s;
    }
    Json root = Json::object();
    root["version"] = kFormatVersion;
    root["ints"] = std::move(ints);
    root["floats"] = std::move(floats);
    root["strings"] = std::move(strings);
    if (!app.empty()) root["app"] = app;
    // Text the game wrote with broken UTF-8 is saved with replacement characters, not refused.
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace engine
