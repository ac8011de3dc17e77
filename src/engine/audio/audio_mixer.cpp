/*
 * Keeps the list of sounding voices and sums them into the caller's block. The public methods lock
 * m_mutex themselves, while GainOf, Find and Limit expect it to be held already, since a
 * std::mutex must not be locked twice by one thread. Volume and mute changes are only stored when
 * they are set. MixInto later turns them into gains, advances the voices, drops the finished ones
 * and sends the sum through Limit.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

VoiceId AudioMixer::Play(std::shared_ptr<const AudioClip> clip, AudioBus bus, float volume, bool loop) {
    if (!clip || clip->FrameCount() == 0) return kNoVoice;
    std::lock_guard lock(m_mutex);
    if (m_voices.size() >= kMaxVoices) {
        // Voices are appended in order of starting, so the first one that does not loop is also
        // the oldest. If all 64 loop, the new sound is refused.
        auto oldest = std::find_if(m_voices.begin(), m_voices.end(), [](const Voice& v) { return !v.loop; });
        if (oldest == m_voices.end()) return kNoVoice;
        m_voices.erase(oldest);
    }
    const VoiceId id = m_nextId++;
    m_voices.push_back({id, std::move(clip), bus, std::max(volume, 0.0f), loop});
    return id;
}

void AudioMixer::Stop(VoiceId voice) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_voices, [voice](const Voice& v) { return v.id == voice; });
}

void AudioMixer::StopAll() {
    std::lock_guard lock(m_mutex);
    m_voices.clear();
    m_limiterGain = 1.0f;  // nothing left to hold down: the next sound starts at its own level
}

bool AudioMixer::IsPlaying(VoiceId voice) const {
    std::lock_guard lock(m_mutex);
    return std::any_of(m_voices.begin(), m_voices.end(), [voice](const Voice& v) { return v.id == voice; });
}

void AudioMixer::SetVoiceVolume(VoiceId voice, float volume) {
    std::lock_guard lock(m_mutex);
    if (Voice* v = Find(voice)) v->volume = std::max(volume, 0.0f);
}

std::size_t AudioMixer::VoiceCount() const {
    std::lock_guard lock(m_mutex);
    return m_voices.size();
}

void AudioMixer::SetBusMuted(AudioBus bus, bool muted) {
    std::lock_guard lock(m_mutex);
    m_buses[static_cast<int>(bus)].muted = muted;
}

bool AudioMixer::IsBusMuted(AudioBus bus) const {
    std::lock_guard lock(m_mutex);
    return m_buses[static_cast<int>(bus)].muted;
}

void AudioMixer::SetBusVolume(AudioBus bus, float volume) {
    std::lock_guard lock(m_mutex);
    m_buses[static_cast<int>(bus)].volume = std::clamp(volume, 0.0f, 1.0f);
}

float AudioMixer::BusVolume(AudioBus bus) const {
    std::lock_guard lock(m_mutex);
    return m_buses[static_cast<int>(bus)].volume;
}

void AudioMixer::SetPeakCeiling(float ceiling) {
    std::lock_guard lock(m_mutex);
    m_ceiling = std::clamp(ceiling, 0.001f, 1.0f);
}

float AudioMixer::PeakCeiling() const {
    std::lock_guard lock(m_mutex);
    return m_ceiling;
}

float AudioMixer::GainOf(const Voice& voice) const {
    const Bus& bus = m_buses[static_cast<int>(voice.bus)];
    return bus.muted ? 0.0f : voice.volume * bus.volume;
}

AudioMixer::Voice* AudioMixer::Find(VoiceId id) {
    auto it = std::find_if(m_voices.begin(), m_voices.end(), [id](const Voice& v) { return v.id == id; });
    return it == m_voices.end() ? nullptr : &*it;
}

void AudioMixer::Limit(float* out, std::size_t frames) {
    float peak = 0.0f;
    for (std::size_t i = 0; i < frames; ++i) peak = std::max(peak, std::fabs(out[i]));
    // The whole block is measured before any of it is scaled. With a ceiling of 1, a sum peaking
    // at 2 needs a gain of 0.5.
    const float needed = peak > m_ceiling ? m_ceiling / peak : 1.0f;
    // Down at once (a late duck would let the peak through), back up slowly.
    float gain = std::min(m_limiterGain, needed);
    // Gain regained per sample: 1 / (0.05 * 44100) = 1/2205, so climbing from 0.5 to 1 takes about
    // 1103 samples.
    const float release = 1.0f / (kLimiterReleaseSeconds * static_cast<float>(AudioClip::kSampleRate));
    for (std::size_t i = 0; i < frames; ++i) {
        gain = std::min(needed, gain + release);
        out[i] = std::clamp(out[i] * gain, -m_ceiling, m_ceiling);  // the clamp only catches rounding
    }
    if (frames > 0) m_limiterGain = gain;
}

void AudioMixer::MixInto(float* out, std::size_t frames) {
    std::fill(out, out + frames, 0.0f);
    std::lock_guard lock(m_mutex);
    for (Voice& voice : m_voices) {
        const std::vector<float>& samples = voice.clip->Samples();
        const float target = GainOf(voice);
        // A negative lastGain marks a voice not mixed before. It starts at its target gain, so the
        // clip's own attack is not softened by a ramp.
        const float from = voice.lastGain < 0.0f ? target : voice.lastGain;
        const float step = frames > 0 ? (target - from) / static_cast<float>(frames) : 0.0f;
        float gain = from;
        for (std::size_t i = 0; i < frames; ++i) {
            if (voice.position >= samples.size()) {
                // The position stays at the end of the clip, which is what the erase below tests.
                if (!voice.loop) break;
                // Play refuses empty clips, so sample 0 exists.
                voice.position = 0;
            }
            gain += step;
            out[i] += samples[voice.position++] * gain;
        }
        voice.lastGain = target;
    }
    std::erase_if(m_voices, [](const Voice& v) { return !v.loop && v.position >= v.clip->Samples().size(); });
    Limit(out, frames);
}

}  // namespace engine
