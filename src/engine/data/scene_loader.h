#pragma once
// Builds scene objects from scene and template files: nested children, "@id"
// references (remapped per instance), "template" instances with "overrides", and
// clear errors (file, object path, field). A batch that fails is discarded whole.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class SceneObject;
class World;

class SceneLoader {
public:
    // Loads every root object of a scene file (e.g. "Scenes/Main.json") into the world.
    static std::vector<SceneObject*> LoadScene(World& world, const std::string& path);
    // Instantiates a template file (e.g. "Templates/Person" or "Levels/Level_1.json");
    // returns its root object. Throws DataError on bad data, leaving the world untouched.
    static SceneObject& Instantiate(World& world, const std::string& path, SceneObject* parent = nullptr);
    // Builds objects from an in-memory document (tests); `file` names it in errors.
    static std::vector<SceneObject*> LoadDocument(World& world, const nlohmann::json& document,
                                                  const std::string& file, SceneObject* parent = nullptr);
};

}  // namespace engine
