#pragma once
// Dresses a mesh-plane ground piece in the ground skin selected in the shop: puts the skin's texture
// into "_GroundTex" of the material the piece shows when enabled and on every selection
// while enabled.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/type_description.h"
#include "engine/render/mesh_instance.h"
#include "engine/render/texture.h"
#include "game/flow/serialized_dictionary.h"

class TrackSkinBehaviourPlane : public engine::Component {
public:
    // Skin index (from 1) to the ground texture of that skin.
    class SkinDictionary : public SerializedDictionary<int, std::shared_ptr<engine::Texture>> {};

    // "_skinDictionary": {"keyData": [skin indexes], "valueData": ["Textures/Skins/SkinN.png", ...]}.
    static void Describe(engine::Describer<TrackSkinBehaviourPlane>& d) {
        d.Field("_skinDictionary", &TrackSkinBehaviourPlane::_skinDictionary);
    }

    // Shows skin `index` on the piece's current material; an index the dictionary lacks changes nothing.
    void OnSkinButtonSelected(int index);

    const SkinDictionary& Skins() const { return _skinDictionary; }  // as loaded

protected:
    void OnCreated() override;
    void OnEnabled() override;   // listens to the shop and shows the stored selection
    void OnDisabled() override;  // stops listening

private:
    SkinDictionary _skinDictionary;
    engine::Ref<engine::MeshInstance> _meshRenderer;
};
