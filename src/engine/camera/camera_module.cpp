/*
 * Binds each camera component type to its registered name; this has to run before the registry is
 * asked for one of those names.
 */
#include "engine/camera/camera_module.h"

#include "engine/camera/camera_director.h"
#include "engine/camera/camera_follow.h"
#include "engine/camera/virtual_camera.h"
#include "engine/data/component_registry.h"

namespace engine {

void RegisterCameraModule() {
    ComponentRegistry::Register<VirtualCamera>("VirtualCamera");
    ComponentRegistry::Register<CameraFollow>("CameraFollow");
    ComponentRegistry::Register<CameraDirector>("CameraDirector");
}

}  // namespace engine
