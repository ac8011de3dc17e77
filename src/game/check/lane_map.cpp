/*
 * Turns a level's colliders into flat rectangles on the x/z plane and answers questions about
 * single slices across the run. The constructor walks the level once and sorts the colliders into
 * ground, zones and hazards. GroundAt and HazardsAt then pick the rectangles that a given z cuts,
 * and FreeAt subtracts the second from the first. The rectangles are copies taken at construction,
 * so objects that move or change afterwards are not followed.
 */
#include "game/check/lane_map.h"

#include <algorithm>
#include <array>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh.h"
#include "engine/render/renderable.h"

namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The local box a collider's shape fills, before its object's transform.
std::optional<engine::Bounds> LocalBox(const engine::Collider& collider) {
    const glm::vec3 c = collider.Center();
    switch (collider.Shape()) {
        case engine::ColliderShape::Box:
            return engine::Bounds{c - collider.Size() * 0.5f, c + collider.Size() * 0.5f};
        case engine::ColliderShape::Sphere: {
            const glm::vec3 r(collider.Radius());
            return engine::Bounds{c - r, c + r};
        }
        case engine::ColliderShape::Capsule: {
            const float r = collider.Radius();
            // The half height never drops below the radius: with radius 0.5 and height 0.6 it is
            // 0.5, not 0.3, since the end caps alone reach that far.
            const glm::vec3 half(r, std::max(r, collider.Height() * 0.5f), r);
            return engine::Bounds{c - half, c + half};
        }
        case engine::ColliderShape::Mesh: {
            // The box comes from the mesh drawn by the same object, so a mesh collider without a
            // renderable or a loaded mesh has no area.
            auto* renderable = collider.Object().Get<engine::Renderable>();
            if (!renderable) return std::nullopt;
            const auto mesh = renderable->GetMesh();
            if (!mesh) return std::nullopt;
            return mesh->GetBounds();
        }
    }
    return std::nullopt;
}

}  // namespace

// Gives the axis-aligned footprint of the transformed box, which for a rotated object is larger
// than the object: a 2 by 2 box turned 45 degrees about y covers about 2.83 each way.
std::optional<LaneMap::Area> LaneMap::Bounds(const engine::Collider& collider) {
    const std::optional<engine::Bounds> local = LocalBox(collider);
    if (!local) return std::nullopt;
    const glm::mat4 world = collider.Object().GetTransform().WorldMatrix();
    Area area;
    // Starts inside out, so the first corner sets both ends of each span.
    area.x = {1e30f, -1e30f};
    area.z = {1e30f, -1e30f};
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of the index choose min or max per axis: corner 5, binary 101, takes max
        // x, min y and max z.
        const glm::vec3 p((corner & 1) ? local->max.x : local->min.x,
                          (corner & 2) ? local->max.y : local->min.y,
                          (corner & 4) ? local->max.z : local->min.z);
        const glm::vec4 w = world * glm::vec4(p, 1.0f);
        area.x = {std::min(area.x.min, w.x), std::max(area.x.max, w.x)};
        area.z = {std::min(area.z.min, w.z), std::max(area.z.max, w.z)};
    }
    area.path = collider.Object().Path();
    area.tag = collider.Object().Tag();
    return area;
}

LaneMap::LaneMap(const engine::SceneObject& levelRoot, const std::vector<std::string>& zoneTags,
                 const std::vector<std::string>& hazardTags) {
    const int groundLayer = engine::Layers::Index("Ground");
    for (const engine::Collider* collider : levelRoot.FindAllInChildren<engine::Collider>(true)) {
        const engine::SceneObject& object = collider->Object();
        // The index check keeps a level without a "Ground" layer from matching objects by a
        // negative layer number.
        const bool isGround = !collider->IsTrigger() && groundLayer >= 0 && object.Layer() == groundLayer;
        const bool isZone = collider->IsTrigger() && Contains(zoneTags, object.Tag());
        if (!isGround && !isZone) continue;
        const std::optional<Area> area = Bounds(*collider);
        if (!area) continue;
        if (isGround) m_ground.push_back(*area);
        if (isZone) m_zones.push_back(*area);
        // Hazards are a subset of the zones: a tag listed only in hazardTags is dropped above and
        // never gets here.
        if (isZone && Contains(hazardTags, object.Tag())) m_hazards.push_back(*area);
    }
}

std::vector<LaneMap::Span> LaneMap::Merge(std::vector<Span> spans) {
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.min < b.min; });
    std::vector<Span> merged;
    for (const Span& s : spans) {
        // Sorting by min means only the last merged span can meet the next one. Touching spans
        // join, so {0,2}, {2,3}, {5,6} become {0,3}, {5,6}.
        if (!merged.empty() && s.min <= merged.back().max) {
            // The larger max is kept because a span can lie wholly inside the one before it.
            merged.back().max = std::max(merged.back().max, s.max);
        } else {
            merged.push_back(s);
        }
    }
    return merged;
}

std::vector<LaneMap::Span> LaneMap::GroundAt(float z) const {
    std::vector<Span> spans;
    for (const Area& g : m_ground)
        if (z >= g.z.min && z <= g.z.max) spans.push_back(g.x);
    return Merge(std::move(spans));
}

// The pointers lead into m_hazards, so they must not outlive this map.
std::vector<const LaneMap::Area*> LaneMap::HazardsAt(float z) const {
    std::vector<const Area*> hazards;
    for (const Area& h : m_hazards)
        if (z >= h.z.min && z <= h.z.max) hazards.push_back(&h);
    return hazards;
}

std::vector<LaneMap::Span> LaneMap::FreeAt(float z) const {
    std::vector<Span> free = GroundAt(z);
    for (const Area* hazard : HazardsAt(z)) {
        std::vector<Span> left;
        for (const Span& s : free) {
            if (hazard->x.max <= s.min || hazard->x.min >= s.max) {
                left.push_back(s);
                continue;
            }
            // Keeps what sticks out on either side: ground {-5,5} minus hazard {-1,2} leaves
            // {-5,-1} and {2,5}, and a hazard covering the whole span leaves nothing.
            if (hazard->x.min > s.min) left.push_back({s.min, hazard->x.min});
            if (hazard->x.max < s.max) left.push_back({hazard->x.max, s.max});
        }
        free = std::move(left);
    }
    return free;
}

bool LaneMap::Overlaps(const Area& area) const {
    for (const Area& g : m_ground) {
        // Touching ends count along the run but not across it, so an area that merely shares a
        // side edge with the ground does not overlap.
        const bool alongRun = area.z.min <= g.z.max && area.z.max >= g.z.min;
        const bool acrossLane = area.x.min < g.x.max && area.x.max > g.x.min;
        if (alongRun && acrossLane) return true;
    }
    return false;
}

// Measured along z from the first start to the last end; gaps between ground pieces do not show in
// it.
std::optional<LaneMap::Span> LaneMap::GroundExtent() const {
    if (m_ground.empty()) return std::nullopt;
    Span extent{m_ground.front().z.min, m_ground.front().z.max};
    for (const Area& g : m_ground) extent = {std::min(extent.min, g.z.min), std::max(extent.max, g.z.max)};
    return extent;
}
