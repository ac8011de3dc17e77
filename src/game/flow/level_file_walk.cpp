#include "game/flow/level_file_walk.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/data/data_error.h"
#include "engine/data/resources.h"

namespace {

bool IsJsonFile(const std::string& path) {
    return path.ends_with(".json");
}

// The file a string in a data file names, or "" when it names none. Object references ("@id"),
// colours and plain names hold no '/', so only path-like strings cost a look at the disk.
std::string NamedFile(const std::string& text) {
    if (text.find('/') == std::string::npos || text.starts_with('@')) return {};
    if (!IsJsonFile(text) && engine::Resources::Exists(text + ".json")) return text + ".json";
    if (engine::Resources::Exists(text)) return text;
    return {};
}

void CollectStrings(const nlohmann::json& value, std::vector<std::string>& out) {
    if (value.is_string()) {
        out.push_back(value.get<std::string>());
    } else if (value.is_structured()) {
        for (const auto& item : value) CollectStrings(item, out);
    }
}

}  // namespace

LevelFileWalk::LevelFileWalk(const std::string& file) {
    _files.push_back(file.find('.', file.find_last_of('/') + 1) == std::string::npos ? file + ".json" : file);
}

std::string LevelFileWalk::Step() {
    const std::size_t current = _next++;
    if (!IsJsonFile(_files[current])) return _files[current];
    std::vector<std::string> strings;
    try {
        CollectStrings(engine::Resources::LoadJson(_files[current]), strings);
    } catch (const engine::DataError&) {
        return _files[current];  // the build reports it; the file stays listed
    }
    for (const std::string& text : strings) {
        if (!_looked.insert(text).second) continue;
        const std::string named = NamedFile(text);
        if (named.empty() || std::find(_files.begin(), _files.end(), named) != _files.end()) continue;
        _files.push_back(named);
    }
    return _files[current];
}
