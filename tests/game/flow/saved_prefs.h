#pragma once
// Reads back what the preference store last wrote to its file, so a test can tell what a
// crash or a kill at that moment would leave (the store in memory may hold more).
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <variant>

#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_text.h"

namespace saved_prefs {

// The entries of the file at Prefs::Path(); empty when nothing has been written yet.
inline engine::PrefsEntries Entries() {
    std::ifstream in(engine::Prefs::Path());
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    return engine::PrefsText::Parse(text.str()).entries;
}

inline std::optional<int> Int(const std::string& key) {
    const engine::PrefsEntries entries = Entries();
    const auto it = entries.find(key);
    if (it == entries.end() || !std::holds_alternative<int>(it->second)) return std::nullopt;
    return std::get<int>(it->second);
}

inline std::optional<std::string> String(const std::string& key) {
    const engine::PrefsEntries entries = Entries();
    const auto it = entries.find(key);
    if (it == entries.end() || !std::holds_alternative<std::string>(it->second)) return std::nullopt;
    return std::get<std::string>(it->second);
}

}  // namespace saved_prefs
