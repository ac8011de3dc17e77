#pragma once
// One candidate view for the main camera: a priority, what it follows and looks at,
// and its field of view. The CameraDirector shows the enabled virtual camera of the
// highest priority (on a tie, the one enabled most recently) and blends between them.
// Responsible for: knowing which virtual cameras are enabled and in what order, and
// computing its own pose from its follow component and look-at target each frame it is live.
#include <cstdint>
#include <vector>

#include "engine/camera/camera_pose.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/type_description.h"

namespace engine {

class World;

class VirtualCamera : public Component {
public:
    static void Describe(Describer<VirtualCamera>& d);

    int priority = 10;
    Ref<SceneObject> follow;  // moved after by a CameraFollow on this object
    Ref<SceneObject> lookAt;  // turned towards each frame when set
    float fieldOfViewDegrees = 60.0f;

    // A component of type T on this camera's object or below it (its follow component, say); nullptr if none.
    template <class T>
    T* GetCameraComponent() const {
        return Object().template FindInChildren<T>(true);
    }

    // Enables a disabled camera and disables an enabled one (a scene button that switches views).
    void Toggle() { SetEnabled(!Enabled()); }

    // Grows each time a virtual camera of this world is enabled; larger means more recent.
    std::uint64_t EnableSequence() const { return m_enableSequence; }
    // Moves this camera's object to where its follow and look-at rules put it, and returns the pose.
    CameraPose UpdatePose(float dtSeconds);
    CameraPose CurrentPose() const;  // the object's pose now, without updating it

    // The enabled virtual cameras of `world`, in the order they were enabled.
    static const std::vector<VirtualCamera*>& EnabledIn(const World& world);
    // The one the director should show: highest priority, then most recently enabled; nullptr if none.
    static VirtualCamera* Choose(const World& world);

    ~VirtualCamera() override;

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    std::uint64_t m_enableSequence = 0;
    bool m_snapNext = true;  // the first update after enabling jumps to the spot instead of gliding
};

}  // namespace engine
