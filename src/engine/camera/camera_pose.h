#pragma once
// What a camera shows: where it stands, where it looks and how wide it sees. The
// director blends between two of these when the live virtual camera changes.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

struct CameraPose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfViewDegrees = 60.0f;  // vertical

    // The pose a fraction `t` of the way from `from` to `to` (t may leave [0, 1] for overshooting eases).
    static CameraPose Blend(const CameraPose& from, const CameraPose& to, float t);
};

}  // namespace engine
