#pragma once
// Makes a mesh plane a ground piece that carries the ball's track (see TrackGround): its own
// copy of the plane's material, its splat map, the hand-over to the ball's SnowTracks.
#include "engine/core/ref.h"
#include "engine/data/type_description.h"
#include "engine/render/mesh_instance.h"
#include "game/gameplay/tracks/track_ground.h"

class SetPlaneMaterial : public TrackGround {
public:
    static void Describe(engine::Describer<SetPlaneMaterial>&) {}  // no scene fields

protected:
    // Copies the MeshInstance's material (same shader, every property) and shows the copy;
    // reports the object on stderr and leaves it alone when it has no MeshInstance with a material.
    void OnCreated() override;

private:
    engine::Ref<engine::MeshInstance> _meshRenderer;
};
