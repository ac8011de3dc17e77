/*
 * Enabling puts a camera on its world's shared list, Choose scans that list for the winner, and
 * UpdatePose moves a camera's object and reads the pose back from its transform. Position is
 * settled before rotation, because the look-at direction depends on where the camera ends up.
 */
#include "engine/camera/virtual_camera.h"

#include <algorithm>

#include "engine/camera/camera_follow.h"
#include "engine/core/enabled_list.h"
#include "engine/core/world.h"

namespace engine {

void VirtualCamera::Describe(Describer<VirtualCamera>& d) {
    d.Field("priority", &VirtualCamera::priority)
        .Field("follow", &VirtualCamera::follow)
        .Field("lookAt", &VirtualCamera::lookAt)
        .Field("fieldOfView", &VirtualCamera::fieldOfViewDegrees);
}

// A camera freed without OnDisabled (a discarded batch) must not stay listed.
VirtualCamera::~VirtualCamera() {
    EnabledList<VirtualCamera>::Remove(*this);
}

void VirtualCamera::OnEnabled() {
    m_enableSequence = EnabledList<VirtualCamera>::Add(*this);
    // Without this, a re-enabled camera with damping would glide in from wherever it stood when it
    // was disabled.
    m_snapNext = true;
}

void VirtualCamera::OnDisabled() {
    EnabledList<VirtualCamera>::Remove(*this);
}

const std::vector<VirtualCamera*>& VirtualCamera::EnabledIn(const World& world) {
    return EnabledList<VirtualCamera>::In(world);
}

VirtualCamera* VirtualCamera::Choose(const World& world) {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* camera : EnabledIn(world)) {
        // Priorities 20, 20, 10 with sequences 1, 2, 3 pick the second: it wins the tie on
        // sequence, and the third loses on priority.
        if (!best || camera->priority > best->priority ||
            (camera->priority == best->priority && camera->m_enableSequence > best->m_enableSequence))
            best = camera;
    }
    return best;
}

CameraPose VirtualCamera::CurrentPose() const {
    const Transform& transform = GetTransform();
    return {transform.Position(), transform.Rotation(), fieldOfViewDegrees};
}

CameraPose VirtualCamera::UpdatePose(float dtSeconds) {
    Transform& transform = GetTransform();
    const CameraFollow* followRule = Get<CameraFollow>();
    if (follow && followRule) {
        const glm::vec3 target = follow->GetTransform().Position();
        const float dt = m_snapNext ? 0.0f : dtSeconds;
        transform.SetPosition(m_snapNext ? followRule->DesiredPosition(target)
                                         : followRule->Step(transform.Position(), target, dt));
    }
    // Cleared even when nothing is followed, so a target assigned later is approached with
    // damping, not jumped to.
    m_snapNext = false;
    if (lookAt) {
        const glm::vec3 target = lookAt->GetTransform().Position();
        // A target at the camera's own position gives no direction to face, so the old rotation
        // stays.
        if (glm::length(target - transform.Position()) > 1e-5f) transform.LookAt(target);
    }
    return CurrentPose();
}

}  // namespace engine
