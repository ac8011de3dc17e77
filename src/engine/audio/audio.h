#pragma once
// The game's one mixer and its output: an SDL audio device when the machine has one,
// otherwise a buffer mixed once per frame of the world, so headless runs execute the
// same code and keep sounds ending on time with the virtual clock.
// Responsible for: opening and closing the device, and the per-frame headless mixing.
#include <vector>

#include "engine/audio/audio_mixer.h"

namespace engine {

class World;

enum class AudioOutput { Automatic, Headless };

class Audio {
public:
    static AudioMixer& Mixer();  // the one mixer of the process

    // Starts output for `world`: opens the SDL device unless `output` is Headless, the driver
    // is a silent one (dummy, disk) or the device fails to open; in those cases mixes
    // UnscaledDeltaSeconds of audio into a buffer at each frame. Call once per world.
    // Returns true when a device plays the sound.
    static bool Install(World& world, AudioOutput output = AudioOutput::Automatic);
    static bool HasDevice();
    // What the last headless frame mixed (empty with a device); for tests and checks.
    static const std::vector<float>& LastFrameOutput();
    static void Shutdown();  // closes the device and stops every voice; call before SDL_Quit
};

}  // namespace engine
