#pragma once
// The game's one mixer and its output: an SDL audio device when the machine has one,
// otherwise a buffer mixed once per frame of the world, so headless runs execute the
// same code and keep sounds ending on time with the virtual clock.
// Responsible for: opening and closing the device, the per-frame headless mixing, the
// output ceiling, and the sound_played log record of every sound the game starts.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"

namespace engine {

class World;

enum class AudioOutput { Automatic, Headless };

class Audio {
public:
    static constexpr float kOutputCeiling = 0.8912509f;  // -1 dBFS: the loudest sample sent out

    static AudioMixer& Mixer();  // the one mixer of the process; its peak ceiling is kOutputCeiling

    // Starts `clip` on the mixer. At the end of the frame (the render stage of the world given to
    // Install) a sound still playing is logged as sound_played {clip, bus, loop, muted}, so a
    // run's log says when each heard sound began; one stopped in its first frame is not.
    // Returns kNoVoice (and logs nothing) for a missing or empty clip.
    static VoiceId Play(const std::shared_ptr<const AudioClip>& clip, AudioBus bus, float volume = 1.0f,
                        bool loop = false);
    // Play for a clip named by path ("Sounds/Coin.json"), loaded once through Resources. A clip
    // that cannot be loaded is reported on stderr with the loader's message and plays nothing.
    static VoiceId PlayClip(const std::string& path, AudioBus bus, float volume = 1.0f, bool loop = false);

    // Starts output for `world`: opens the SDL device unless `output` is Headless, the driver
    // is a silent one (dummy, disk) or the device fails to open; in those cases mixes
    // UnscaledDeltaSeconds of audio into a buffer at each frame. Call once per world.
    // Returns true when a device plays the sound.
    static bool Install(World& world, AudioOutput output = AudioOutput::Automatic);
    static bool HasDevice();
    // What the last headless frame mixed (empty with a device); for tests and checks.
    static const std::vector<float>& LastFrameOutput();
    static void Shutdown();  // closes the device, ends a capture and stops every voice; call before SDL_Quit

    // Writes what headless frames mix from now on to a mono 16-bit WAV file at the mixer's rate,
    // so a run can be listened to and its sounds' onsets compared with the log (sample n is
    // heard at n / kSampleRate seconds after the capture began). False, with a message on
    // stderr, when the file cannot be opened. With a device nothing is captured.
    static bool StartCapture(const std::filesystem::path& wavFile);
    // Completes the file's header; false when any write failed. True with no capture running.
    static bool StopCapture();
};

}  // namespace engine
