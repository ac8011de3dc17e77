#pragma once
// Registration of the virtual-camera layer's component types under the names scene files use.

namespace engine {

// Registers VirtualCamera, CameraFollow and CameraDirector with the component registry.
void RegisterCameraModule();

}  // namespace engine
