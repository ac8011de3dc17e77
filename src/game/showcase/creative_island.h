#pragma once
// Plants the showcase island once, when it is created: three trees drawn from a pool,
// each with its own material from a list, on its own spot from a list, enlarged by a
// random factor; the rest of the pool stays hidden for the life of the scene.
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_description.h"
#include "engine/render/material.h"

class CreativeIsland : public engine::Component {
public:
    static constexpr int kPlantedTrees = 3;
    static constexpr float kMinScaleFactor = 1.3f;
    static constexpr float kMaxScaleFactor = 2.5f;

    static void Describe(engine::Describer<CreativeIsland>& d) {
        d.Field("_creativeTreeMats", &CreativeIsland::_creativeTreeMats)
            .Field("_creativeTrees", &CreativeIsland::_creativeTrees)
            .Field("_treesPositions", &CreativeIsland::_treesPositions);
    }

    // The lists in their shuffled order once Initialize has run; the first three are in use.
    const std::vector<std::shared_ptr<engine::Material>>& TreeMaterials() const { return _creativeTreeMats; }
    const std::vector<engine::Ref<engine::SceneObject>>& Trees() const { return _creativeTrees; }
    const std::vector<engine::Ref<engine::SceneObject>>& Spots() const { return _treesPositions; }

protected:
    void OnCreated() override { Initialize(); }

private:
    // Throws std::length_error, naming the object, when a list holds fewer than three entries.
    void Initialize();
    void CheckSizes() const;
    void PlantTree(int index);

    std::vector<std::shared_ptr<engine::Material>> _creativeTreeMats;
    std::vector<engine::Ref<engine::SceneObject>> _creativeTrees;   // transforms of the tree pool
    std::vector<engine::Ref<engine::SceneObject>> _treesPositions;  // spots: position and rotation
};
