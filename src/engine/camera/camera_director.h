#pragma once
// Drives the main camera (the object with the renderer's Camera) from the virtual
// cameras: each frame it shows the one VirtualCamera::Choose picks, and when that
// changes it blends position, rotation and field of view from what was on screen to
// the new camera over `blendSeconds` with `blendEase`. Runs in OnAfterFrame, after
// everything that moves the followed objects.
#include "engine/camera/camera_pose.h"
#include "engine/camera/named_ease.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/type_description.h"

namespace engine {

class VirtualCamera;

class CameraDirector : public Component {
public:
    static void Describe(Describer<CameraDirector>& d);

    float blendSeconds = 1.0f;  // 0 cuts at once
    NamedEase blendEase;

    VirtualCamera* LiveCamera() const {
        return m_live.Get();
    }  // the camera shown or blended to; nullptr if none
    bool IsBlending() const { return m_blending; }
    float BlendProgress() const;                           // 0..1 of the running blend; 1 when none runs
    const CameraPose& Output() const { return m_output; }  // what the main camera shows this frame
    // Picks the camera, advances the blend by `dtSeconds` and moves the main camera (OnAfterFrame calls it).
    void Drive(float dtSeconds);

protected:
    void OnAfterFrame() override;

private:
    void Apply(const CameraPose& pose);

    Ref<VirtualCamera> m_live;
    CameraPose m_from;
    CameraPose m_output;
    float m_blendElapsed = 0.0f;
    bool m_blending = false;
    bool m_hasOutput = false;
};

}  // namespace engine
