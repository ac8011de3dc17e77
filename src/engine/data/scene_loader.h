#pragma once
// Builds scene objects from scene and template files: nested children, "@id"
// references (remapped per instance), "template" instances with "overrides", and
// clear errors (file, object path, field). A batch that fails is discarded whole.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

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
    // Reads a scene or template file as a load would (fields, templates, references) and throws
    // the same DataError, but builds nothing lasting and runs no hook: the checker's way to try a
    // file whose components would otherwise start playing. A template must hold one root object.
    static void Check(World& world, const std::string& path, bool isTemplate);
    // Builds objects from an in-memory document (tests); `file` names it in errors.
    static std::vector<SceneObject*> LoadDocument(World& world, const nlohmann::json& document,
                                                  const std::string& file, SceneObject* parent = nullptr);
};

}  // namespace engine
