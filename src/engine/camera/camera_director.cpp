#include "engine/camera/camera_director.h"

#include <algorithm>

#include "engine/camera/virtual_camera.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace engine {

void CameraDirector::Describe(Describer<CameraDirector>& d) {
    d.Field("blendSeconds", &CameraDirector::blendSeconds).Field("blendEase", &CameraDirector::blendEase);
}

float CameraDirector::BlendProgress() const {
    if (!m_blending || blendSeconds <= 0.0f) return 1.0f;
    return std::clamp(m_blendElapsed / blendSeconds, 0.0f, 1.0f);
}

void CameraDirector::OnAfterFrame() {
    Drive(GetWorld().GetClock().DeltaSeconds());
}

void CameraDirector::Drive(float dtSeconds) {
    VirtualCamera* chosen = VirtualCamera::Choose(GetWorld());
    if (!chosen) {
        m_live = nullptr;
        m_blending = false;  // nothing to show: the main camera stays where it is
        return;
    }
    if (chosen != m_live.Get()) {
        // Blend from what is on screen now, even mid-blend, so a switch never
        // jumps.
        const bool firstCamera = !m_hasOutput;
        m_live = chosen;
        m_from = m_output;
        m_blendElapsed = 0.0f;
        m_blending = !firstCamera && blendSeconds > 0.0f;
        dtSeconds = 0.0f;  // the blend starts on the frame of the switch
    }
    const CameraPose target = chosen->UpdatePose(dtSeconds);
    if (!m_blending) {
        Apply(target);
        return;
    }
    m_blendElapsed += dtSeconds;
    const float progress = BlendProgress();
    Apply(CameraPose::Blend(m_from, target, EaseValue(blendEase.value, progress)));
    if (progress >= 1.0f) m_blending = false;
}

void CameraDirector::Apply(const CameraPose& pose) {
    m_output = pose;
    m_hasOutput = true;
    Transform& transform = GetTransform();
    transform.SetPosition(pose.position);
    transform.SetRotation(pose.rotation);
    if (auto* camera = Get<Camera>()) camera->SetFieldOfView(pose.fieldOfViewDegrees);
}

}  // namespace engine
