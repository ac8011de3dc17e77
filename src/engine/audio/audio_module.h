#pragma once
// Registration of the audio layer: the SoundPlayer component and the loader that
// synthesises AudioClips from the parameter files in assets/Sounds.
namespace engine {

void RegisterAudioModule();  // once at start-up, before any scene that names a SoundPlayer loads

}  // namespace engine
