#include "game/flow/level_files.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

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

std::vector<std::string> LevelFiles::ReadBy(const std::string& file) {
    const std::string first =
        file.find('.', file.find_last_of('/') + 1) == std::string::npos ? file + ".json" : file;
    std::vector<std::string> files{first};
    std::set<std::string> looked;  // strings already tried: a level names its pieces many times
    // Breadth first over a growing list: each file is followed once, so cycles end.
    for (std::size_t next = 0; next < files.size(); ++next) {
        if (!IsJsonFile(files[next])) continue;
        std::vector<std::string> strings;
        try {
            CollectStrings(engine::Resources::LoadJson(files[next]), strings);
        } catch (const engine::DataError&) {
            continue;  // the build reports it; the file stays watched
        }
        for (const std::string& text : strings) {
            if (!looked.insert(text).second) continue;
            const std::string named = NamedFile(text);
            if (named.empty() || std::find(files.begin(), files.end(), named) != files.end()) continue;
            files.push_back(named);
        }
    }
    return files;
}
