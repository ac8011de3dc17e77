#pragma once
// Gives a terrain ground piece its own copy of its material, so its splat map and skin
// belong to it alone, and hands that material to the ball's SnowTracks the first time
// the ball enters the piece's trigger.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/type_description.h"
#include "engine/render/material.h"
#include "engine/render/terrain.h"

class SetTerrainMaterial : public engine::Component {
public:
    static void Describe(engine::Describer<SetTerrainMaterial>&) {}  // no scene fields

    // The piece's own copy of its material; null when the piece has no renderer.
    const std::shared_ptr<engine::Material>& GetMaterial() const { return _material; }
    bool Chanced() const { return _chanced; }  // the material has gone to a SnowTracks

protected:
    // Copies the Terrain's material (same shader, every property) and shows the copy;
    // reports the object on stderr and leaves it alone when it has no Terrain with a material.
    void OnCreated() override;
    // The first entry of a collider whose object has a SnowTracks hands it the material.
    void OnTriggerEntered(engine::Collider& other) override;

private:
    std::shared_ptr<engine::Material> _material;
    bool _chanced = false;
    engine::Ref<engine::Terrain> _terrain;
};
