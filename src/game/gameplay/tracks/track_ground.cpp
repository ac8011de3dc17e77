/*
 * Gives a ground piece its own material and splat map, and works out where a world point falls in
 * that map. Adopt has to succeed first: it sets the material that registration, map binding and
 * the hand-over test for, and the flat mapping the texel conversions need. The ball's first
 * trigger contact binds the map and hands the material to SnowTracks, but a mark spilling over
 * from a neighbour can bind it earlier.
 */
#include "game/gameplay/tracks/track_ground.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/data/data_warnings.h"
#include "engine/data/event_log.h"
#include "engine/physics/collider.h"
#include "game/gameplay/tracks/snow_tracks.h"
#include "game/gameplay/tracks/splat_map_pool.h"
#include "game/gameplay/tracks/track_brush.h"
#include "game/gameplay/tracks/track_grounds.h"

namespace {

// How far above or below a piece's surface (local units) a point still counts as on it: pieces
// that meet at a join are level with each other, a piece under a jump is far below.
constexpr float kSurfaceTolerance = 1.0f;

float Cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

}  // namespace

void TrackGround::Adopt(engine::Renderable* renderer, const std::string& problem) {
    if (!renderer || !renderer->GetMaterial()) {
        // A scene fault, not a reason to stop the level: say so and leave the piece as it is.
        engine::DataWarnings::ReportOn(Object().Path(), TypeName().empty() ? "TrackGround" : TypeName(),
                                       problem);
        return;
    }
    // A copy, so a splat map bound here doesn't show on other objects that use the source
    // material.
    _material = std::make_shared<engine::Material>(*renderer->GetMaterial());
    // Clean snow until the ball arrives: white reads as untouched in every splat channel.
    if (!_material->HasTexture("_Splat")) _material->SetTexture("_Splat", TrackBrush::CleanSnow());
    renderer->SetMaterial(_material);
    if (const std::shared_ptr<engine::Mesh> mesh = renderer->GetMesh()) _mapping = MappingOf(*mesh);
}

// Fits an affine map from local x and z to texture coordinates through three vertices: the first,
// the one farthest from it, and the one spanning the largest area with both. Corners (0,0),
// (10,0), (0,10) with coordinates (0,0), (1,0), (0,1) give 0.1 on the diagonal, so (5,5) maps to
// (0.5,0.5).
std::optional<TrackGround::FlatMapping> TrackGround::MappingOf(const engine::Mesh& mesh) {
    const std::vector<glm::vec3>& positions = mesh.Positions();
    const std::vector<glm::vec2>& uvs = mesh.Uvs();
    if (positions.size() < 3 || uvs.size() != positions.size()) return std::nullopt;
    const glm::vec2 p0(positions[0].x, positions[0].z);
    std::size_t far = 0, wide = 0;
    float farthest = 0.0f, widest = 0.0f;
    for (std::size_t i = 1; i < positions.size(); ++i) {
        const float distance = glm::length(glm::vec2(positions[i].x, positions[i].z) - p0);
        if (distance > farthest) farthest = distance, far = i;
    }
    const glm::vec2 edge = glm::vec2(positions[far].x, positions[far].z) - p0;
    for (std::size_t i = 1; i < positions.size(); ++i) {
        const float area = std::abs(Cross(edge, glm::vec2(positions[i].x, positions[i].z) - p0));
        if (area > widest) widest = area, wide = i;
    }
    // Vertices all in one line seen from above would make the matrix below impossible to invert.
    if (widest < 1e-6f) return std::nullopt;
    const glm::mat2 xz(edge, glm::vec2(positions[wide].x, positions[wide].z) - p0);
    const glm::mat2 uv(uvs[far] - uvs[0], uvs[wide] - uvs[0]);
    FlatMapping mapping{p0, uvs[0], uv * glm::inverse(xz), positions[0].y, positions[0].y};
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const glm::vec2 predicted =
            mapping.xzToUv * (glm::vec2(positions[i].x, positions[i].z) - p0) + uvs[0];
        if (glm::length(predicted - uvs[i]) > 1e-3f) return std::nullopt;  // not a flat projection
        mapping.lowestY = std::min(mapping.lowestY, positions[i].y);
        mapping.highestY = std::max(mapping.highestY, positions[i].y);
    }
    return mapping;
}

void TrackGround::OnEnabled() {
    if (_material) GetWorld().Service<TrackGrounds>().Add(*this);
}

void TrackGround::OnDisabled() {
    if (TrackGrounds* grounds = GetWorld().FindService<TrackGrounds>()) grounds->Remove(*this);
}

bool TrackGround::PrepareMap() {
    if (!_material || _prepared || _bound) return false;
    _prepared = SplatMapPool::Acquire();
    return true;
}

engine::RenderTarget* TrackGround::BindMap() {
    if (!_material) return nullptr;
    // Later calls return the same map, so marks spilled over before the ball arrives are kept.
    if (_bound) return _bound.get();
    _bound = _prepared ? std::move(_prepared) : SplatMapPool::Acquire();
    _prepared = nullptr;
    _material->SetTexture("_Splat", _bound);
    engine::EventLog::Write("splat_map_created", {{"piece", Object().Name()}});
    return _bound.get();
}

std::optional<glm::vec2> TrackGround::TexelAt(glm::vec3 world, int mapSize) const {
    if (!_mapping) return std::nullopt;
    const glm::vec4 local = glm::inverse(GetTransform().WorldMatrix()) * glm::vec4(world, 1.0f);
    if (local.y < _mapping->lowestY - kSurfaceTolerance || local.y > _mapping->highestY + kSurfaceTolerance)
        return std::nullopt;
    const glm::vec2 uv =
        _mapping->xzToUv * (glm::vec2(local.x, local.z) - _mapping->originXz) + _mapping->originUv;
    // Not clipped: a point just past the edge gives, say, 1.01 * 1024 = 1034.24, and a mark
    // centred there can still reach into the map.
    return uv * static_cast<float>(mapSize);
}

// Each column is one texel step in this map, measured in texels of the other's. If this piece is
// 20 units wide and the other 10, both unrotated and unscaled, a step along x comes out as 2.
glm::mat2 TrackGround::TexelAxesTo(const TrackGround& other, int mapSize) const {
    if (!_mapping || !other._mapping || &other == this) return glm::mat2(1.0f);
    const glm::mat4 toOther = glm::inverse(other.GetTransform().WorldMatrix()) * GetTransform().WorldMatrix();
    const glm::mat2 uvToXz = glm::inverse(_mapping->xzToUv);
    glm::mat2 axes(1.0f);
    for (int column = 0; column < 2; ++column) {
        glm::vec2 texel(0.0f);
        texel[column] = 1.0f / static_cast<float>(mapSize);
        const glm::vec2 xz = uvToXz * texel;
        // The zero w drops the translation, since a step has a direction but no position.
        const glm::vec4 there = toOther * glm::vec4(xz.x, 0.0f, xz.y, 0.0f);
        axes[column] = other._mapping->xzToUv * glm::vec2(there.x, there.z) * static_cast<float>(mapSize);
    }
    return axes;
}

void TrackGround::OnTriggerEntered(engine::Collider& other) {
    if (_chanced || !_material) return;
    SnowTracks* tracks = other.Object().Get<SnowTracks>();
    if (!tracks) return;
    // Set only once a SnowTracks is found, so other objects entering don't use up the single
    // hand-over.
    _chanced = true;
    // Must come before Change, which keeps a map already bound to the material but otherwise makes
    // its own.
    BindMap();
    tracks->Change(_material, Object().Name());
}
