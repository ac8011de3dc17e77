#include "game/gameplay/tracks/set_plane_material.h"

#include "engine/core/scene_object.h"
#include "engine/data/data_error.h"
#include "engine/physics/collider.h"
#include "game/gameplay/tracks/snow_tracks.h"

void SetPlaneMaterial::OnCreated() {
    _meshRenderer = Get<engine::MeshInstance>();
    if (!_meshRenderer || !_meshRenderer->GetMaterial())
        throw engine::DataError(
            Object().Path() + ": SetPlaneMaterial: needs a MeshInstance with a material on the same object");
    _material = std::make_shared<engine::Material>(*_meshRenderer->GetMaterial());
    _meshRenderer->SetMaterial(_material);
}

void SetPlaneMaterial::OnTriggerEntered(engine::Collider& other) {
    if (_chanced) return;
    SnowTracks* tracks = other.Object().Get<SnowTracks>();
    if (!tracks) return;
    _chanced = true;
    tracks->Change(_material, Object().Name());
}
