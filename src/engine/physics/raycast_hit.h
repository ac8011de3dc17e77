#pragma once
// What a ray cast reports about the first collider it hit.
#include <glm/glm.hpp>

#include "engine/core/ref.h"

namespace engine {

class Collider;

struct RaycastHit {
    glm::vec3 point{0.0f};               // world space
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // world space, facing the ray's origin
    float distance = 0.0f;               // from the origin along the ray
    Ref<Collider> collider;
    glm::vec2 textureCoord{0.0f};  // on mesh and terrain colliders; (0, 0) on primitive shapes
    int triangleIndex = -1;        // on mesh and terrain colliders; -1 otherwise
};

}  // namespace engine
