/*
 * Checks the list sizes first, so a short list throws before a tree is hidden or a list reordered.
 * The three lists are then shuffled independently and read at the same index, which gives random
 * combinations while no list entry is used twice.
 */
#include "game/showcase/creative_island.h"

#include <stdexcept>
#include <string>

#include "engine/core/random.h"
#include "engine/render/renderable.h"

void CreativeIsland::Initialize() {
    CheckSizes();
    // The whole pool goes dark first, so PlantTree only has to switch on the trees it uses.
    for (const auto& tree : _creativeTrees) tree->SetActive(false);
    engine::Random::Shuffle(_creativeTrees);
    engine::Random::Shuffle(_creativeTreeMats);
    engine::Random::Shuffle(_treesPositions);
    for (int index = 0; index < kPlantedTrees; ++index) PlantTree(index);
}

void CreativeIsland::CheckSizes() const {
    auto check = [this](std::size_t size, const char* field) {
        if (size >= static_cast<std::size_t>(kPlantedTrees)) return;
        throw std::length_error(Object().Path() + ": CreativeIsland." + field + ": needs at least " +
                                std::to_string(kPlantedTrees) + " entries, has " + std::to_string(size));
    };
    check(_creativeTreeMats.size(), "_creativeTreeMats");
    check(_creativeTrees.size(), "_creativeTrees");
    check(_treesPositions.size(), "_treesPositions");
}

void CreativeIsland::PlantTree(int index) {
    engine::SceneObject& tree = *_creativeTrees[index];
    tree.SetActive(true);
    if (auto* renderer = tree.FindInChildren<engine::Renderable>(true))
        renderer->SetMaterial(_creativeTreeMats[index]);
    const engine::Transform& spot = _treesPositions[index]->GetTransform();
    engine::Transform& transform = tree.GetTransform();
    transform.SetPosition(spot.Position());
    transform.SetRotation(spot.Rotation());
    // The factor multiplies the scale the tree already has, so size differences within the pool
    // survive: scale 2 with factor 1.5 becomes 3.
    const float factor = engine::Random::Range(kMinScaleFactor, kMaxScaleFactor);
    transform.SetLocalScale(transform.LocalScale() * factor);
}
