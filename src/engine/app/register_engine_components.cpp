// Every engine layer's registration in one place: the app layer is the one that sees them all.
#include "engine/anim/anim_module.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/sound_player.h"
#include "engine/camera/camera_module.h"
#include "engine/camera/virtual_camera.h"
#include "engine/data/component_registry.h"
#include "engine/physics/physics_module.h"
#include "engine/render/particles.h"
#include "engine/render/render_module.h"
#include "engine/ui/ui_actions.h"
#include "engine/ui/ui_module.h"

namespace engine {

void RegisterEngineComponents() {
    RegisterRenderModule();
    RegisterPhysicsModule();
    RegisterAnimModule();
    RegisterUiModule();
    RegisterCameraModule();
    RegisterAudioModule();
    // Engine methods a scene's buttons may call by name (game modules add their own).
    UiActions::Register<Particles>("Play", &Particles::Play);
    UiActions::Register<SoundPlayer>("Play", &SoundPlayer::Play);
    UiActions::Register<SoundPlayer>("Stop", &SoundPlayer::Stop);
    UiActions::Register<VirtualCamera>("Toggle", &VirtualCamera::Toggle);
}

}  // namespace engine
