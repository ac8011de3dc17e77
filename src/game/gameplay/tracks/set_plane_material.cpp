/*
 * Passes the object's mesh renderer to Adopt, which does the rest.
 */
#include "game/gameplay/tracks/set_plane_material.h"

void SetPlaneMaterial::OnCreated() {
    _meshRenderer = Get<engine::MeshInstance>();
    Adopt(_meshRenderer.Get(), "needs a MeshInstance with a material on the same object; skipped");
}
