#include "game/gameplay/tracks/set_terrain_material.h"

#include <cstdio>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/gameplay/tracks/snow_tracks.h"
#include "game/gameplay/tracks/track_brush.h"

void SetTerrainMaterial::OnCreated() {
    _terrain = Get<engine::Terrain>();
    if (!_terrain || !_terrain->GetMaterial()) {
        // A scene fault, not a reason to stop the level: say so and leave the piece as it is.
        std::fprintf(stderr,
                     "%s: SetTerrainMaterial: needs a Terrain with a material on the same object; skipped\n",
                     Object().Path().c_str());
        return;
    }
    _material = std::make_shared<engine::Material>(*_terrain->GetMaterial());
    // Clean snow until the ball arrives: white reads as untouched in every splat channel.
    if (!_material->HasTexture("_Splat")) _material->SetTexture("_Splat", TrackBrush::CleanSnow());
    _terrain->SetMaterial(_material);
}

void SetTerrainMaterial::OnTriggerEntered(engine::Collider& other) {
    if (_chanced || !_material) return;
    SnowTracks* tracks = other.Object().Get<SnowTracks>();
    if (!tracks) return;
    _chanced = true;
    tracks->Change(_material, Object().Name());
}
