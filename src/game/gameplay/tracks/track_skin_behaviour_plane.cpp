#include "game/gameplay/tracks/track_skin_behaviour_plane.h"

#include "engine/core/scene_object.h"
#include "engine/data/data_warnings.h"
#include "engine/render/material.h"
#include "game/core/game_data.h"
#include "game/screens/skin_button_behaviour.h"

void TrackSkinBehaviourPlane::OnCreated() {
    _meshRenderer = Get<engine::MeshInstance>();
    if (!_meshRenderer) {
        // A scene fault, not a reason to stop the level: say so and leave the piece as it is.
        engine::DataWarnings::ReportOn(Object().Path(), "TrackSkinBehaviourPlane",
                                       "needs a MeshInstance on the same object; skipped");
        return;
    }
    // Skins tile many times across a piece: mipmaps keep the far ground from shimmering.
    for (const auto& [index, texture] : _skinDictionary)
        if (texture) texture->SetFilter(engine::TextureFilter::Trilinear);
}

void TrackSkinBehaviourPlane::OnEnabled() {
    SkinButtonBehaviour::SkinButtonSelected.Add(this, &TrackSkinBehaviourPlane::OnSkinButtonSelected);
    OnSkinButtonSelected(GameData::SelectedShopItemIndex());
}

void TrackSkinBehaviourPlane::OnDisabled() {
    SkinButtonBehaviour::SkinButtonSelected.Remove(this, &TrackSkinBehaviourPlane::OnSkinButtonSelected);
}

void TrackSkinBehaviourPlane::OnSkinButtonSelected(int index) {
    const auto skin = _skinDictionary.find(index);
    if (skin == _skinDictionary.end() || !skin->second) return;
    engine::Material* material = _meshRenderer ? _meshRenderer->GetMaterial().get() : nullptr;
    if (material) material->SetTexture("_GroundTex", skin->second);
}
