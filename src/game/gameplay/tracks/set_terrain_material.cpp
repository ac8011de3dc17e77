/*
 * Passes the object's terrain to Adopt, which does the rest.
 */
#include "game/gameplay/tracks/set_terrain_material.h"

void SetTerrainMaterial::OnCreated() {
    _terrain = Get<engine::Terrain>();
    Adopt(_terrain.Get(), "needs a Terrain with a material on the same object; skipped");
}
