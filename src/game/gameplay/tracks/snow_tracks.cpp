#include "game/gameplay/tracks/snow_tracks.h"

#include <algorithm>
#include <optional>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/data_error.h"
#include "engine/data/event_log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/renderable.h"
#include "game/gameplay/ground_contact.h"
#include "game/gameplay/tracks/track_ground.h"
#include "game/gameplay/tracks/track_grounds.h"

void SnowTracks::Describe(engine::Describer<SnowTracks>& d) {
    d.Field("_maxTrackScale", &SnowTracks::_maxTrackScale)
        .Field("SnowBall", &SnowTracks::SnowBall)
        .Field("DrawShader", &SnowTracks::DrawShader)
        .Field("BrushSize", &SnowTracks::BrushSize)
        .Field("BrushStrength", &SnowTracks::BrushStrength);
}

// The mask is taken at creation rather than at the first frame: a ball built on snow
// gets trigger stays from the physics steps that run before its first frame.
void SnowTracks::OnCreated() {
    _layerMask = engine::Layers::Mask("Ground");
    if (!DrawShader) DrawShader = engine::Shader::Find("SnowDraw");
}

// A ball in the air leaves no mark, however high the trigger reaches.
void SnowTracks::OnTriggerStaying(engine::Collider& other) {
    const engine::SceneObject& zone = other.Object();
    if (!TakesMarks(zone)) return;
    if (!GroundContact::IsOnGround(SnowBall ? *SnowBall : Object())) return;
    LeaveTrack();
}

float SnowTracks::BrushSizeFor(float scaleX, float dtSeconds, int maxTrackScale) {
    const float size = dtSeconds * (scaleX * 25.0f);
    return std::clamp(size, 0.0f, static_cast<float>(std::max(maxTrackScale, 0)));
}

void SnowTracks::LeaveTrack() {
    const engine::SceneObject& origin = SnowBall ? *SnowBall : Object();
    if (!engine::Physics::CastRay(origin.GetTransform().Position(), {0.0f, -1.0f, 0.0f}, kRayLength,
                                  _layerMask, _groundHit))
        return;
    if (!_splatMap) return;
    engine::RenderTarget* map = MapUnder(_groundHit);
    if (!map) return;
    BrushSize =
        BrushSizeFor(GetTransform().LocalScale().x, engine::Time::FixedDeltaSeconds(), _maxTrackScale);
    _drawMaterial->SetVector("_Coordinate",
                             {_groundHit.textureCoord.x, _groundHit.textureCoord.y, 0.0f, 0.0f});
    _drawMaterial->SetFloat("_Strength", BrushStrength);
    _drawMaterial->SetFloat("_Size", BrushSize);
    _drawMaterial->SetVector("_MarkAxes", {1.0f, 0.0f, 0.0f, 1.0f});
    TrackBrush::Paint(*map, *_drawMaterial, _paintMethod);
    ++_paintCount;
    SpillOver(_groundHit, map->Width());
}

// The part of a mark that reaches over a join lands in the neighbouring piece's map at the same
// world point, size and shape, so the groove runs on across the join instead of being cut off
// at the edge of one map and starting afresh, half a mark later, in the next.
void SnowTracks::SpillOver(const engine::RaycastHit& hit, int mapSize) {
    const engine::Collider* collider = hit.collider.Get();
    const TrackGround* under = collider ? collider->Object().Get<TrackGround>() : nullptr;
    TrackGrounds* grounds = GetWorld().FindService<TrackGrounds>();
    if (!under || !grounds) return;
    for (TrackGround* other : grounds->All()) {
        if (other == under || !TakesMarks(other->Object())) continue;
        const std::optional<glm::vec2> texel = other->TexelAt(hit.point, mapSize);
        if (!texel) continue;
        const glm::mat2 axes = other->TexelAxesTo(*under, mapSize);
        const glm::vec2 uv = *texel / static_cast<float>(mapSize);
        if (TrackBrush::MarkRect(uv, BrushSize, mapSize, mapSize, axes).IsEmpty()) continue;
        engine::RenderTarget* map = other->BindMap();
        if (!map) continue;
        _drawMaterial->SetVector("_Coordinate", {uv.x, uv.y, 0.0f, 0.0f});
        _drawMaterial->SetVector("_MarkAxes", {axes[0].x, axes[0].y, axes[1].x, axes[1].y});
        TrackBrush::Paint(*map, *_drawMaterial, _paintMethod);
    }
    // The material shows the mark as measured on the piece under the ball.
    _drawMaterial->SetVector("_Coordinate", {hit.textureCoord.x, hit.textureCoord.y, 0.0f, 0.0f});
    _drawMaterial->SetVector("_MarkAxes", {1.0f, 0.0f, 0.0f, 1.0f});
}

bool SnowTracks::TakesMarks(const engine::SceneObject& ground) {
    return ground.CompareTag("Snow") || ground.CompareTag("EndAreaGround");
}

// The map of the piece the ray hit, rather than always the map of the piece entered last:
// near a boundary the ball is already inside the next piece's trigger while still rolling
// on the previous piece, and that piece's coordinates stamped into the next piece's map
// would leave a gap in one track and a stray mark far ahead in the other.
engine::RenderTarget* SnowTracks::MapUnder(const engine::RaycastHit& hit) const {
    const engine::Collider* collider = hit.collider.Get();
    if (!collider) return nullptr;
    const engine::Renderable* ground = collider->Object().Get<engine::Renderable>();
    if (!ground || !ground->GetMaterial()) return nullptr;
    const std::shared_ptr<engine::Material>& material = ground->GetMaterial();
    if (material == _myMaterial) return _splatMap.get();
    return dynamic_cast<engine::RenderTarget*>(material->GetTexture("_Splat").get());
}

void SnowTracks::Change(std::shared_ptr<engine::Material> terrainMaterial, const std::string& piece) {
    if (!terrainMaterial)
        throw engine::DataError(Object().Path() + ": SnowTracks.Change: no ground material given");
    if (!DrawShader) DrawShader = engine::Shader::Find("SnowDraw");
    _drawMaterial = std::make_shared<engine::Material>(DrawShader);
    _myMaterial = std::move(terrainMaterial);
    // A piece that already shows a map of its own (bound by its TrackGround, perhaps with marks
    // spilled over from its neighbour) keeps it.
    if (auto bound = std::dynamic_pointer_cast<engine::RenderTarget>(_myMaterial->GetTexture("_Splat"))) {
        _splatMap = std::move(bound);
        return;
    }
    _splatMap = TrackBrush::CreateSplatMap();
    _myMaterial->SetTexture("_Splat", _splatMap);
    engine::EventLog::Write("splat_map_created", {{"piece", piece}});
}
