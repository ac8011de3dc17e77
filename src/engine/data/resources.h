#pragma once
// Finds game files under the assets folder and caches what has been loaded from them.
// Loaders for resource types (textures, materials, meshes, clips) are registered by
// the layers that own those types; fields of type std::shared_ptr<R> use them.
#include <any>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>

#include "engine/data/data_error.h"

namespace engine {

class Resources {
public:
    // The assets folder; defaults to assets/ next to the executable.
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();
    // Full path of a file under the root; throws DataError for a path that leaves it, by `../`
    // or through a symlinked file or folder that leads outside the real assets folder.
    static std::filesystem::path Resolve(const std::string& relativePath);
    static bool Exists(const std::string& relativePath);
    static std::string ReadText(const std::string& relativePath);  // throws DataError
    // Parsed JSON, cached; `name` without ".json" is accepted. Read through JsonReader, so
    // syntax errors name line and column, and duplicate keys or deep nesting are refused.
    static const nlohmann::json& LoadJson(const std::string& relativePath);
    static void ClearCache();

    template <class R>
    using Loader = std::function<std::shared_ptr<R>(const std::string& relativePath)>;

    template <class R>
    static void SetLoader(Loader<R> loader) {
        Loaders()[std::type_index(typeid(R))] = std::move(loader);
    }

    // Loads (once) the resource at a path; throws DataError when there is no loader or file.
    template <class R>
    static std::shared_ptr<R> Load(const std::string& relativePath) {
        const std::type_index type(typeid(R));
        auto& cache = Cache()[type];
        if (auto it = cache.find(relativePath); it != cache.end())
            return std::any_cast<std::shared_ptr<R>>(it->second);
        auto found = Loaders().find(type);
        if (found == Loaders().end()) throw DataError(relativePath + ": no loader for this kind of resource");
        auto resource = std::any_cast<Loader<R>>(found->second)(relativePath);
        cache[relativePath] = resource;
        return resource;
    }

    // Registers a resource made in code under a name, so data files can refer to it.
    template <class R>
    static void Provide(const std::string& name, std::shared_ptr<R> resource) {
        Cache()[std::type_index(typeid(R))][name] = std::move(resource);
    }

private:
    static std::map<std::type_index, std::any>& Loaders();
    static std::map<std::type_index, std::map<std::string, std::any>>& Cache();
};

}  // namespace engine
