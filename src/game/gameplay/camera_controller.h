#pragma once
// Keeps exactly one of a level's three virtual cameras enabled (start, player, end)
// and hands out the player camera's follow component, which the growing ball pushes back.
// Responsible for: the switch to the start view when the level is built, every later
// switch, and the typed lookup of a camera's components.
#include "engine/camera/camera_follow.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/type_description.h"
#include "game/flow/serialized_dictionary.h"
#include "game/gameplay/camera_type.h"

class CameraController : public engine::Component {
public:
    class CameraDictionary : public SerializedDictionary<CameraType, engine::Ref<engine::VirtualCamera>> {};

    static void Describe(engine::Describer<CameraController>& d);

    // The controller created last (each level builds its own); nullptr once it is gone.
    static CameraController* Instance() { return _instance.Get(); }

    // Makes `cameraType` the only enabled virtual camera, even when it is already the current one.
    void ChangeCamera(CameraType cameraType);

    // The component T on the virtual camera of `cameraType`, or nullptr when it has none.
    template <class T>
    T* GetType(CameraType cameraType) const {
        engine::VirtualCamera* camera = CameraOf(cameraType);
        return camera ? camera->GetCameraComponent<T>() : nullptr;
    }

    CameraType CurrentCamera() const { return _currentCamera; }  // the camera enabled last

    // The player camera's follow component; filled before the first frame.
    engine::Ref<engine::CameraFollow> PlayerCameraFollow;

protected:
    void OnCreated() override;
    void OnStarted() override;

private:
    // The virtual camera of a type; a level file without it is reported by name.
    engine::VirtualCamera* CameraOf(CameraType cameraType) const;

    static inline engine::Ref<CameraController> _instance;
    CameraDictionary _cameraDictionary;
    CameraType _currentCamera = CameraType::Player;
};
