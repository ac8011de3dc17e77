#include "engine/data/resources.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace engine {
namespace {

std::filesystem::path DefaultRoot() {
    std::error_code ec;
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

// Line and column of a byte offset, for syntax errors a designer can find.
std::pair<int, int> LineAndColumn(const std::string& text, std::size_t offset) {
    int line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

}  // namespace

void Resources::SetRoot(std::filesystem::path root) {
    RootPath() = std::filesystem::absolute(std::move(root));
    ClearCache();
}

const std::filesystem::path& Resources::Root() { return RootPath(); }

std::filesystem::path Resources::Resolve(const std::string& relativePath) {
    const std::filesystem::path relative(relativePath);
    if (relative.empty() || relative.is_absolute()) {
        throw DataError(relativePath + ": resource paths are relative to the assets folder");
    }
    const std::filesystem::path normal = relative.lexically_normal();
    if (normal.empty() || *normal.begin() == "..") {
        throw DataError(relativePath + ": the path leaves the assets folder");
    }
    return Root() / normal;
}

bool Resources::Exists(const std::string& relativePath) {
    try {
        return std::filesystem::is_regular_file(Resolve(relativePath));
    } catch (const DataError&) {
        return false;
    }
}

std::string Resources::ReadText(const std::string& relativePath) {
    const auto full = Resolve(relativePath);
    std::ifstream in(full, std::ios::binary);
    if (!in) throw DataError(relativePath + ": file not found under " + Root().string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const nlohmann::json& Resources::LoadJson(const std::string& relativePath) {
    std::string path = relativePath;
    if (path.size() < 5 || path.substr(path.size() - 5) != ".json") path += ".json";
    auto& cache = JsonCache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    const std::string text = ReadText(path);
    try {
        return cache[path] = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        const auto [line, column] = LineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0);
        throw DataError(path + ": line " + std::to_string(line) + ", column " + std::to_string(column) +
                        ": JSON syntax error");
    }
}

void Resources::ClearCache() {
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
