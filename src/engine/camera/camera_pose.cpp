#include "engine/camera/camera_pose.h"

namespace engine {

CameraPose CameraPose::Blend(const CameraPose& from, const CameraPose& to, float t) {
    CameraPose out;
    out.position = glm::mix(from.position, to.position, t);
    // slerp takes the short way round, so a blend never spins the camera through 360 degrees.
    out.rotation = glm::normalize(glm::slerp(from.rotation, to.rotation, t));
    out.fieldOfViewDegrees = glm::mix(from.fieldOfViewDegrees, to.fieldOfViewDegrees, t);
    return out;
}

}  // namespace engine
