#pragma once
// A built level seen from above: the ground the ball can roll on and the zones placed over it, as
// rectangles on the world's x-z plane. The run goes downhill along world -z (the speed pads and the
// finish area push that way), so "along the run" is z and "across the lane" is x.
// Responsible for: the world bounds of each collider, the ground's cross-section at a point of the
// run, and the part of it that hazards leave free.
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

class LaneMap {
public:
    struct Span {  // an interval across the lane (x) or along the run (z)
        float min = 0.0f;
        float max = 0.0f;
        float Width() const { return max - min; }
    };

    struct Area {  // one collider's rectangle on the x-z plane
        Span x;
        Span z;
        std::string path;  // the object's path, for messages
        std::string tag;
    };

    // Ground: solid colliders on the "Ground" layer. Zones: triggers tagged `zoneTags`; the ones tagged
    // `hazardTags` also count as blocking the lane.
    LaneMap(const engine::SceneObject& levelRoot, const std::vector<std::string>& zoneTags,
            const std::vector<std::string>& hazardTags);

    // The world x-z rectangle around a collider's shape; nullopt for a mesh collider without a mesh.
    static std::optional<Area> Bounds(const engine::Collider& collider);

    const std::vector<Area>& Ground() const { return m_ground; }
    const std::vector<Area>& Zones() const { return m_zones; }
    const std::vector<Area>& Hazards() const { return m_hazards; }

    // The ground across the lane at `z`: merged spans of x, left to right.
    std::vector<Span> GroundAt(float z) const;
    // The ground at `z` minus the hazards over it.
    std::vector<Span> FreeAt(float z) const;
    // The hazards whose rectangle reaches `z`.
    std::vector<const Area*> HazardsAt(float z) const;
    // Whether some ground at a z within the area's z span overlaps its x span.
    bool Overlaps(const Area& area) const;
    // The z span the ground covers, from its lowest to its highest point; nullopt without ground.
    std::optional<Span> GroundExtent() const;

    static constexpr float kStep = 0.25f;  // sampling distance along the run, in world units

private:
    static std::vector<Span> Merge(std::vector<Span> spans);

    std::vector<Area> m_ground;
    std::vector<Area> m_zones;
    std::vector<Area> m_hazards;
};
