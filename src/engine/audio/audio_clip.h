#pragma once
// A sound ready to play: mono float samples at the mixer's rate. Clips are made by
// ClipSynth from the parameter files in assets/Sounds and shared by every voice.
#include <cstddef>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;  // every clip and the mixer use this rate

    AudioClip() = default;
    explicit AudioClip(std::vector<float> samples) : m_samples(std::move(samples)) {}

    const std::vector<float>& Samples() const { return m_samples; }
    std::size_t FrameCount() const { return m_samples.size(); }
    float DurationSeconds() const { return static_cast<float>(m_samples.size()) / kSampleRate; }
    float Peak() const;  // the largest absolute sample

private:
    std::vector<float> m_samples;
};

}  // namespace engine
