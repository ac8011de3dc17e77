#include "game/gameplay/tracks/set_terrain_material.h"

#include "engine/core/scene_object.h"
#include "engine/data/data_error.h"
#include "engine/physics/collider.h"
#include "game/gameplay/tracks/snow_tracks.h"

void SetTerrainMaterial::OnCreated() {
    _terrain = Get<engine::Terrain>();
    if (!_terrain || !_terrain->GetMaterial())
        throw engine::DataError(Object().Path() +
                                ": SetTerrainMaterial: needs a Terrain with a material on the same object");
    _material = std::make_shared<engine::Material>(*_terrain->GetMaterial());
    _terrain->SetMaterial(_material);
}

void SetTerrainMaterial::OnTriggerEntered(engine::Collider& other) {
    if (_chanced) return;
    SnowTracks* tracks = other.Object().Get<SnowTracks>();
    if (!tracks) return;
    _chanced = true;
    tracks->Change(_material, Object().Name());
}
