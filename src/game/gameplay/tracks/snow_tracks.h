#pragma once
// The ball's track in the snow: on every physics step the ball stays on snow or on the
// finish-area ground it finds the ground under it with a downward ray and stamps a brush
// mark into that ground piece's splat map. Responsible for: the draw material, making a
// fresh splat map when a ground piece hands over its material, and the brush size that
// follows the ball's size.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/layers.h"
#include "engine/core/ref.h"
#include "engine/data/type_description.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/material.h"
#include "engine/render/render_target.h"
#include "engine/render/shader.h"
#include "game/gameplay/tracks/track_brush.h"

class SnowTracks : public engine::Component {
public:
    static constexpr float kRayLength = 3000.0f;

    static void Describe(engine::Describer<SnowTracks>& d);  // the scene fields below, by their names

    // Makes the map of `terrainMaterial` the one painted now: the map it shows already, or a
    // fresh one (SplatMapPool) bound as "_Splat" and logged with `piece` as its ground piece.
    void Change(std::shared_ptr<engine::Material> terrainMaterial, const std::string& piece = {});

    // One paint: the ray down from SnowBall, then a brush mark at the hit's texture
    // coordinate in the splat map of the ground piece hit, and the part of it that reaches
    // over a join in the neighbouring piece's map. Nothing when no ground is hit, before the
    // first map exists, or when the ground hit has no map of its own.
    void LeaveTrack();

    // The brush size for a ball of local scale x `scaleX` over a physics step of `dtSeconds`.
    static float BrushSizeFor(float scaleX, float dtSeconds, int maxTrackScale);

    // The map bound by the latest Change and its material; null before the first piece.
    const std::shared_ptr<engine::RenderTarget>& SplatMap() const { return _splatMap; }
    const std::shared_ptr<engine::Material>& CurrentMaterial() const { return _myMaterial; }
    const engine::RaycastHit& GroundHit() const { return _groundHit; }  // the latest ground hit
    // The brush parameters of the latest paint; null before the first piece.
    const std::shared_ptr<engine::Material>& DrawMaterial() const { return _drawMaterial; }
    int PaintCount() const { return _paintCount; }  // marks stamped since creation
    // Rectangle painting unless a benchmark asks for the whole-map pass.
    void SetPaintMethod(PaintMethod method) { _paintMethod = method; }

    engine::Ref<engine::SceneObject> SnowBall;   // origin of the ray; this object when unset
    std::shared_ptr<engine::Shader> DrawShader;  // the brush shader, "Shaders/SnowDraw"
    float BrushSize = 0.0f;                      // recomputed on every paint
    float BrushStrength = 1.0f;                  // 0 .. 5, how hard one mark presses

protected:
    void OnCreated() override;
    void OnTriggerStaying(engine::Collider& other) override;

private:
    engine::RenderTarget* MapUnder(const engine::RaycastHit& hit) const;
    void SpillOver(const engine::RaycastHit& hit, int mapSize);
    static bool TakesMarks(const engine::SceneObject& ground);  // snow and the finish area's ground

    int _maxTrackScale = 10;
    std::shared_ptr<engine::RenderTarget> _splatMap;
    engine::RaycastHit _groundHit;
    std::shared_ptr<engine::Material> _drawMaterial;
    std::shared_ptr<engine::Material> _myMaterial;
    engine::LayerMask _layerMask = 0;
    PaintMethod _paintMethod = PaintMethod::BrushRectangle;
    int _paintCount = 0;
};
