#pragma once
// Mixes the playing voices into one mono stream for the audio device (or, in headless
// runs, into a buffer each frame). Each voice plays a clip on a bus, once or looping;
// each bus has a volume and a mute switch. A muted bus keeps its voices running in
// silence, so music keeps its place and one-shot sounds still end on time. A sum louder
// than the peak ceiling is turned down as a whole (a limiter), never squared off.
// Thread-safe: the device callback mixes on SDL's audio thread while the game plays
// and stops voices on the main thread.
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/audio_bus.h"
#include "engine/audio/audio_clip.h"

namespace engine {

using VoiceId = std::uint64_t;  // 0 is no voice; ids are never reused
inline constexpr VoiceId kNoVoice = 0;

class AudioMixer {
public:
    static constexpr std::size_t kMaxVoices = 64;
    static constexpr float kLimiterReleaseSeconds = 0.05f;

    AudioMixer() { m_voices.reserve(kMaxVoices); }  // the audio thread never waits on a reallocation

    // Starts a voice at the clip's first sample; returns kNoVoice for a missing or empty clip.
    // With every slot taken, the oldest one-shot voice makes room (looping voices are kept).
    VoiceId Play(std::shared_ptr<const AudioClip> clip, AudioBus bus, float volume = 1.0f, bool loop = false);
    void Stop(VoiceId voice);             // no effect on a voice that has ended
    void StopAll();                       // also lets the limiter go
    bool IsPlaying(VoiceId voice) const;  // false once a one-shot voice has played its last sample
    void SetVoiceVolume(VoiceId voice, float volume);
    std::size_t VoiceCount() const;

    void SetBusMuted(AudioBus bus, bool muted);
    bool IsBusMuted(AudioBus bus) const;
    void SetBusVolume(AudioBus bus, float volume);  // clamped to [0, 1]
    float BusVolume(AudioBus bus) const;

    // The loudest sample MixInto writes, in (0, 1]; 1 (full scale) until set.
    void SetPeakCeiling(float ceiling);
    float PeakCeiling() const;

    // Writes the next `frames` mono samples (replacing what `out` held) and advances every voice.
    // Gain changes ramp over the block instead of jumping, so muting does not click. A block
    // whose sum would pass the ceiling is scaled down to it, and the gain comes back over
    // kLimiterReleaseSeconds once the sum is quiet again.
    void MixInto(float* out, std::size_t frames);

private:
    struct Voice {
        VoiceId id;
        std::shared_ptr<const AudioClip> clip;
        AudioBus bus;
        float volume;
        bool loop;
        std::size_t position = 0;
        float lastGain = -1.0f;  // gain at the end of the previous block; -1 before the first
    };
    struct Bus {
        bool muted = false;
        float volume = 1.0f;
    };
    float GainOf(const Voice& voice) const;
    void Limit(float* out, std::size_t frames);  // the ceiling; m_mutex held
    Voice* Find(VoiceId id);

    mutable std::mutex m_mutex;
    std::vector<Voice> m_voices;
    std::array<Bus, kAudioBusCount> m_buses{};
    VoiceId m_nextId = 1;
    float m_ceiling = 1.0f;
    float m_limiterGain = 1.0f;
};

}  // namespace engine
