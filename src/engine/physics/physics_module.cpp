/*
 * Registers the physics components for scene data and loads the project's layers, tags and
 * collision rules. LoadProject sets up the layers first, because the rules name layers and are
 * turned into indices through Layers. Malformed content throws a DataError that starts with the
 * file path.
 */
#include "engine/physics/physics_module.h"

#include <vector>

#include "engine/core/layers.h"
#include "engine/data/component_registry.h"
#include "engine/data/data_error.h"
#include "engine/data/resources.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"

namespace engine {

namespace {

// The field must be present, though its list may be empty. An error gives the position of the bad
// entry, such as "layers[2]".
std::vector<std::string> ReadNames(const nlohmann::json& doc, const char* field, const std::string& file) {
    const auto it = doc.find(field);
    if (it == doc.end() || !it->is_array())
        throw DataError(file + ": " + field + ": expected a list of names");
    std::vector<std::string> names;
    for (std::size_t i = 0; i < it->size(); ++i) {
        const auto& name = (*it)[i];
        // The type is tested first because get<std::string>() throws the JSON library's own error
        // for other types.
        if (!name.is_string() || name.get<std::string>().empty())
            throw DataError(file + ": " + field + "[" + std::to_string(i) + "]: expected a name, got " +
                            name.dump());
        names.push_back(name.get<std::string>());
    }
    return names;
}

}  // namespace

void RegisterPhysicsModule() {
    ComponentRegistry::Register<RigidBody>("RigidBody");
    ComponentRegistry::Register<Collider>("Collider");
    ComponentRegistry::Register<Joint>("Joint");
}

void LoadProject(const std::string& path) {
    const nlohmann::json& doc = Resources::LoadJson(path);
    if (!doc.is_object()) throw DataError(path + ": expected an object with \"layers\" and \"tags\"");
    std::vector<std::string> layers = ReadNames(doc, "layers", path);
    // Checked before Configure, so a list that is too long leaves the current layers in place.
    if (layers.size() > static_cast<std::size_t>(Layers::kMaxLayers))
        throw DataError(path + ": layers: at most " + std::to_string(Layers::kMaxLayers) + " layers");
    // The tags are read as an argument, before Configure runs, so a bad tag list also leaves the
    // layers unchanged.
    Layers::Configure(std::move(layers), ReadNames(doc, "tags", path));

    // Done before the early return below: a project without "ignoreCollisions" must also clear the
    // rules of one loaded earlier.
    Physics::ResetLayerCollisions();
    const auto ignore = doc.find("ignoreCollisions");
    if (ignore == doc.end()) return;
    if (!ignore->is_array())
        throw DataError(path + ": ignoreCollisions: expected a list of [layer, layer] pairs");
    for (std::size_t i = 0; i < ignore->size(); ++i) {
        const auto& pair = (*ignore)[i];
        const std::string where = path + ": ignoreCollisions[" + std::to_string(i) + "]";
        // The size is tested before pair[0] and pair[1] are read, since indexing a const JSON
        // array past its end is undefined.
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
            throw DataError(where + ": expected [layer, layer], got " + pair.dump());
        const int a = Layers::Index(pair[0].get<std::string>());
        const int b = Layers::Index(pair[1].get<std::string>());
        // A negative index stands for a name that is not among the layers.
        if (a < 0 || b < 0) throw DataError(where + ": no such layer in \"layers\": " + pair.dump());
        // Rules take effect as they are read, so an error in the third pair leaves the first two
        // set. Repeating a pair or swapping its names changes nothing.
        Physics::SetLayerCollision(a, b, false);
    }
}

}  // namespace engine
