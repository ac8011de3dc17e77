/*
 * Hands the engine's component registry the five snow-track and ground-skin component types, each
 * paired with a name.
 */
#include "game/gameplay/tracks/tracks_module.h"

#include "engine/data/component_registry.h"
#include "game/gameplay/tracks/set_plane_material.h"
#include "game/gameplay/tracks/set_terrain_material.h"
#include "game/gameplay/tracks/snow_tracks.h"
#include "game/gameplay/tracks/track_skin_behaviour.h"
#include "game/gameplay/tracks/track_skin_behaviour_plane.h"

void RegisterTracksComponents() {
    using engine::ComponentRegistry;
    // Each name is a literal separate from its type, so renaming a class leaves its registered
    // name unchanged.
    ComponentRegistry::Register<SnowTracks>("SnowTracks");
    ComponentRegistry::Register<SetPlaneMaterial>("SetPlaneMaterial");
    ComponentRegistry::Register<SetTerrainMaterial>("SetTerrainMaterial");
    ComponentRegistry::Register<TrackSkinBehaviour>("TrackSkinBehaviour");
    ComponentRegistry::Register<TrackSkinBehaviourPlane>("TrackSkinBehaviourPlane");
}
