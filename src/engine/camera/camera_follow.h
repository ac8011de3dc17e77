#pragma once
// Keeps a virtual camera at a fixed world-space offset from the object it follows,
// optionally easing towards that spot. The offset may change at run time (a growing
// ball pushes the camera back) and the camera glides to the new spot.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/data/type_description.h"

namespace engine {

class CameraFollow : public Component {
public:
    static void Describe(Describer<CameraFollow>& d);

    glm::vec3 followOffset{0.0f, 5.0f, -10.0f};  // camera position minus target position, world units
    float dampingSeconds = 0.0f;                 // time constant of the glide; 0 sticks to the spot

    // Where the camera should stand for a target at `targetPosition`.
    glm::vec3 DesiredPosition(const glm::vec3& targetPosition) const { return targetPosition + followOffset; }
    // One step from `current` towards the desired spot over `dtSeconds`, as the damping allows.
    glm::vec3 Step(const glm::vec3& current, const glm::vec3& targetPosition, float dtSeconds) const;
};

}  // namespace engine
