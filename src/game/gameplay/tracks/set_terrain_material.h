#pragma once
// Makes a terrain a ground piece that carries the ball's track (see TrackGround): its own copy
// of the terrain's material, its splat map, the hand-over to the ball's SnowTracks.
#include "engine/core/ref.h"
#include "engine/data/type_description.h"
#include "engine/render/terrain.h"
#include "game/gameplay/tracks/track_ground.h"

class SetTerrainMaterial : public TrackGround {
public:
    static void Describe(engine::Describer<SetTerrainMaterial>&) {}  // no scene fields

protected:
    // Copies the Terrain's material (same shader, every property) and shows the copy;
    // reports the object on stderr and leaves it alone when it has no Terrain with a material.
    void OnCreated() override;

private:
    engine::Ref<engine::Terrain> _terrain;
};
