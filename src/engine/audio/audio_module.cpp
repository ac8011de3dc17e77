/*
 * Connects the SoundPlayer component name and the AudioClip resource type to the code that
 * provides them.
 */
#include "engine/audio/audio_module.h"

#include "engine/audio/clip_synth.h"
#include "engine/audio/sound_player.h"
#include "engine/data/component_registry.h"
#include "engine/data/resources.h"

namespace engine {

void RegisterAudioModule() {
    ComponentRegistry::Register<SoundPlayer>("SoundPlayer");
    Resources::SetLoader<AudioClip>(&ClipSynth::Load);
}

}  // namespace engine
