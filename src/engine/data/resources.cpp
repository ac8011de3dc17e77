/*
 * Maps asset names to files below one root folder and keeps what was loaded for the life of the
 * process. Exists and ReadText both go through Resolve, which refuses a path outside the root, and
 * LoadJson adds parsing and a cache on top of ReadText. The root, the loaders and the caches are
 * function-local statics, created on first use, so loaders can be registered during static
 * initialisation.
 */
#include "engine/data/resources.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/data/json_reader.h"

namespace engine {
namespace {

std::filesystem::path DefaultRoot() {
    std::error_code ec;
    // On Linux this link names the running binary; where it can't be read, the working directory
    // is used instead.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return exe.parent_path() / "assets";
    return std::filesystem::current_path() / "assets";
}

std::filesystem::path& RootPath() {
    static std::filesystem::path root = DefaultRoot();
    return root;
}

std::map<std::string, nlohmann::json>& JsonCache() {
    static std::map<std::string, nlohmann::json> cache;
    return cache;
}

// Whether `path` lies inside `folder`; both are already resolved.
bool IsInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    // Compares whole path components, not characters: "/g/assets2" is not inside "/g/assets",
    // because "assets2" differs from "assets".
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty() && std::next(f) == folder.end()) break;  // a trailing separator
        if (p == path.end() || *p != *f) return false;
    }
    return true;
}

}  // namespace

void Resources::SetRoot(std::filesystem::path root) {
    // Made absolute so that a later change of working directory doesn't move the root. The caches
    // are keyed by relative path, so entries from the old root have to go.
    RootPath() = std::filesystem::absolute(std::move(root));
    ClearCache();
}

const std::filesystem::path& Resources::Root() {
    return RootPath();
}

std::filesystem::path Resources::Resolve(const std::string& relativePath) {
    const std::filesystem::path relative(relativePath);
    if (relative.empty() || relative.is_absolute()) {
        throw DataError(relativePath + ": resource paths are relative to the assets folder");
    }
    // Folds the dots first: "a/../b" becomes "b" and passes, while "a/../../b" becomes "../b" and
    // is refused.
    const std::filesystem::path normal = relative.lexically_normal();
    if (normal.empty() || *normal.begin() == "..") {
        throw DataError(relativePath + ": the path leaves the assets folder");
    }
    // A symlinked file or folder is confined as `../` is: what counts is where it really leads.
    const std::filesystem::path full = Root() / normal;
    std::error_code rootError, targetError;
    // The weak form accepts a path whose last parts don't exist, so a missing file is left for
    // ReadText to report.
    const auto realRoot = std::filesystem::weakly_canonical(Root(), rootError);
    const auto realTarget = std::filesystem::weakly_canonical(full, targetError);
    if (rootError || targetError) {
        throw DataError(relativePath + ": cannot follow the path (" +
                        (rootError ? rootError : targetError).message() + ")");
    }
    if (!IsInside(realTarget, realRoot)) {
        throw DataError(relativePath + ": the path leaves the assets folder (it leads to " +
                        realTarget.string() + ")");
    }
    return full;
}

bool Resources::Exists(const std::string& relativePath) {
    try {
        std::error_code error;
        return std::filesystem::is_regular_file(Resolve(relativePath), error);
    } catch (const DataError&) {
        return false;
    }
}

std::string Resources::ReadText(const std::string& relativePath) {
    const auto full = Resolve(relativePath);
    std::error_code error;
    if (std::filesystem::exists(full, error) && !std::filesystem::is_regular_file(full, error)) {
        throw DataError(relativePath +
                        ": not a regular file");  // a folder or a pipe would read as garbage or block
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) throw DataError(relativePath + ": file not found under " + Root().string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const nlohmann::json& Resources::LoadJson(const std::string& relativePath) {
    std::string path = relativePath;
    // Done before the lookup, so "level" and "level.json" share one cache entry.
    if (path.size() < 5 || path.substr(path.size() - 5) != ".json") path += ".json";
    auto& cache = JsonCache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    nlohmann::json parsed = JsonReader::Parse(ReadText(path), path);
    // Parsing comes first, so a file that fails leaves no entry. Map nodes don't move, so the
    // returned reference holds until ClearCache.
    return cache[path] = std::move(parsed);
}

void Resources::ClearCache() {
    // Ends the life of each reference LoadJson has handed out. Resources registered with Provide
    // go as well, though shared pointers already held keep theirs alive.
    JsonCache().clear();
    Cache().clear();
}

std::map<std::type_index, std::any>& Resources::Loaders() {
    static std::map<std::type_index, std::any> loaders;
    return loaders;
}

std::map<std::type_index, std::map<std::string, std::any>>& Resources::Cache() {
    static std::map<std::type_index, std::map<std::string, std::any>> cache;
    return cache;
}

}  // namespace engine
