// Every engine layer's registration in one place: the app layer is the one that sees them all.
#include "engine/audio/audio_module.h"
#include "engine/camera/camera_module.h"
#include "engine/data/component_registry.h"
#include "engine/physics/physics_module.h"
#include "engine/render/render_module.h"
#include "engine/tween/tween_module.h"
#include "engine/ui/ui_module.h"

namespace engine {

void RegisterEngineComponents() {
    RegisterRenderModule();
    RegisterPhysicsModule();
    RegisterUiModule();
    RegisterTweenModule();
    RegisterCameraModule();
    RegisterAudioModule();
}

}  // namespace engine
