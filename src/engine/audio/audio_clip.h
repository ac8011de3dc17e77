#pragma once
// A sound ready to play: mono float samples at the mixer's rate. Clips are made by
// ClipSynth from the parameter files in assets/Sounds and shared by every voice.
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kSampleRate = 44100;  // every clip and the mixer use this rate

    AudioClip() = default;
    explicit AudioClip(std::vector<float> samples, std::string name = {})
        : m_samples(std::move(samples)), m_name(std::move(name)) {}

    const std::vector<float>& Samples() const { return m_samples; }
    std::size_t FrameCount() const { return m_samples.size(); }
    float DurationSeconds() const { return static_cast<float>(m_samples.size()) / kSampleRate; }
    float Peak() const;  // the largest absolute sample
    // The file it was made from ("Sounds/Coin.json"); empty for a clip built in code.
    const std::string& Name() const { return m_name; }

private:
    std::vector<float> m_samples;
    std::string m_name;
};

}  // namespace engine
