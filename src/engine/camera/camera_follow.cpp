/*
 * Computes the next camera position from the position passed in, keeping no state between steps,
 * so the caller must feed each result back.
 */
#include "engine/camera/camera_follow.h"

#include <cmath>

namespace engine {

void CameraFollow::Describe(Describer<CameraFollow>& d) {
    d.Field("followOffset", &CameraFollow::followOffset).Field("damping", &CameraFollow::dampingSeconds);
}

glm::vec3 CameraFollow::Step(const glm::vec3& current, const glm::vec3& targetPosition,
                             float dtSeconds) const {
    const glm::vec3 desired = DesiredPosition(targetPosition);
    if (dampingSeconds <= 0.0f) return desired;
    if (dtSeconds <= 0.0f) return current;
    // Exponential approach: independent of the frame rate, never overshoots.
    const float keep = std::exp(-dtSeconds / dampingSeconds);
    // With damping 0.5 and a step of 0.5 s, keep is about 0.37, so roughly 63% of the gap closes.
    return desired + (current - desired) * keep;
}

}  // namespace engine
