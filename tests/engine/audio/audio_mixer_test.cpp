#include "engine/audio/audio_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using engine::AudioBus;
using engine::AudioClip;
using engine::AudioMixer;
using engine::kNoVoice;

namespace {

std::shared_ptr<AudioClip> Sine(double hertz, double seconds, float amplitude) {
    std::vector<float> s(static_cast<std::size_t>(seconds * AudioClip::kSampleRate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude *
               static_cast<float>(std::sin(2.0 * std::numbers::pi * hertz * i / AudioClip::kSampleRate));
    return std::make_shared<AudioClip>(std::move(s));
}

std::shared_ptr<AudioClip> Ramp(std::size_t frames) {  // sample i = i / 1000: position is readable
    std::vector<float> s(frames);
    for (std::size_t i = 0; i < frames; ++i) s[i] = static_cast<float>(i) / 1000.0f;
    return std::make_shared<AudioClip>(std::move(s));
}

std::shared_ptr<AudioClip> Constant(std::size_t frames, float value) {
    return std::make_shared<AudioClip>(std::vector<float>(frames, value));
}

std::vector<float> Mix(AudioMixer& mixer, std::size_t frames) {
    std::vector<float> out(frames, 123.0f);  // garbage: MixInto must overwrite it
    mixer.MixInto(out.data(), frames);
    return out;
}

TEST(AudioMixer, AKnownSineComesOutWithItsPeakAndZeroCrossings) {
    AudioMixer mixer;
    const auto clip = Sine(441.0, 0.1, 0.5f);
    const auto voice = mixer.Play(clip, AudioBus::Sound);
    ASSERT_NE(voice, kNoVoice);
    const auto out = Mix(mixer, 4410);
    float peak = 0.0f;
    int crossings = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        peak = std::max(peak, std::fabs(out[i]));
        if (i > 0 && out[i - 1] != 0.0f && out[i] != 0.0f && (out[i] > 0) != (out[i - 1] > 0)) ++crossings;
    }
    EXPECT_NEAR(peak, 0.5f, 1e-3f);
    EXPECT_NEAR(crossings, 88, 1);
    EXPECT_EQ(out, clip->Samples());
    EXPECT_FALSE(mixer.IsPlaying(voice));  // played its last sample
    EXPECT_EQ(Mix(mixer, 10), std::vector<float>(10, 0.0f));
}

TEST(AudioMixer, VoiceAndBusVolumesMultiply) {
    AudioMixer mixer;
    mixer.SetBusVolume(AudioBus::Music, 0.5f);
    mixer.Play(Constant(100, 0.8f), AudioBus::Music, 0.5f);
    const auto out = Mix(mixer, 100);
    EXPECT_FLOAT_EQ(out[0], 0.2f);
    EXPECT_FLOAT_EQ(out[99], 0.2f);
    mixer.SetBusVolume(AudioBus::Music, 7.0f);
    EXPECT_EQ(mixer.BusVolume(AudioBus::Music), 1.0f);
}

TEST(AudioMixer, MutingABusSilencesOnlyThatBus) {
    struct Case {
        AudioBus muted;
        float sound, music;  // expected level of each bus' voice
    };
    const Case cases[] = {{AudioBus::Sound, 0.0f, 0.25f}, {AudioBus::Music, 0.5f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.muted));
        AudioMixer mixer;
        mixer.SetBusMuted(c.muted, true);
        EXPECT_TRUE(mixer.IsBusMuted(c.muted));
        const auto sound = mixer.Play(Constant(1000, 0.5f), AudioBus::Sound);
        const auto music = mixer.Play(Constant(1000, 0.25f), AudioBus::Music, 1.0f, true);
        EXPECT_FLOAT_EQ(Mix(mixer, 200)[100], c.sound + c.music);
        EXPECT_TRUE(mixer.IsPlaying(sound));  // a muted voice keeps running in silence
        EXPECT_TRUE(mixer.IsPlaying(music));
    }
}

TEST(AudioMixer, AMutedVoiceKeepsItsPlaceAndEndsOnTime) {
    AudioMixer mixer;
    const auto voice = mixer.Play(Ramp(1000), AudioBus::Sound);
    mixer.SetBusMuted(AudioBus::Sound, true);
    Mix(mixer, 600);
    mixer.SetBusMuted(AudioBus::Sound, false);
    const auto out = Mix(mixer, 600);
    // Unmuting ramps the gain up over the block; the ramp's position is read through it.
    EXPECT_NEAR(out[399], 0.999f * 400.0f / 600.0f, 1e-4f);
    EXPECT_GT(out[200], 0.0f);
    EXPECT_EQ(out[400], 0.0f);  // the clip ended 400 frames into this block
    EXPECT_FALSE(mixer.IsPlaying(voice));
}

TEST(AudioMixer, MutingFadesOverOneBlockInsteadOfClicking) {
    AudioMixer mixer;
    mixer.Play(Constant(10000, 1.0f), AudioBus::Music, 1.0f, true);
    Mix(mixer, 100);
    mixer.SetBusMuted(AudioBus::Music, true);
    const auto out = Mix(mixer, 100);
    EXPECT_NEAR(out[0], 0.99f, 1e-4f);
    EXPECT_NEAR(out[49], 0.5f, 1e-4f);
    EXPECT_NEAR(out[99], 0.0f, 1e-5f);
    for (std::size_t i = 1; i < out.size(); ++i) EXPECT_LT(out[i], out[i - 1]);
    EXPECT_EQ(Mix(mixer, 10), std::vector<float>(10, 0.0f));
}

TEST(AudioMixer, ALoopingVoiceWrapsAroundUntilStopped) {
    AudioMixer mixer;
    const auto voice = mixer.Play(Ramp(100), AudioBus::Music, 1.0f, true);
    const auto out = Mix(mixer, 250);
    for (std::size_t i : {0u, 99u, 100u, 150u, 249u}) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(out[i], static_cast<float>(i % 100) / 1000.0f);
    }
    EXPECT_TRUE(mixer.IsPlaying(voice));
    EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.05f);  // continues from frame 250 -> 50
    mixer.Stop(voice);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_EQ(Mix(mixer, 10), std::vector<float>(10, 0.0f));
}

TEST(AudioMixer, OneShotEndsMidBlockAndIdsAreNotReused) {
    AudioMixer mixer;
    const auto first = mixer.Play(Ramp(100), AudioBus::Sound);
    const auto out = Mix(mixer, 150);
    EXPECT_FLOAT_EQ(out[99], 0.099f);
    EXPECT_EQ(out[100], 0.0f);
    const auto second = mixer.Play(Ramp(100), AudioBus::Sound);
    EXPECT_NE(first, second);
    mixer.Stop(first);  // ended long ago: must not touch the new voice
    EXPECT_TRUE(mixer.IsPlaying(second));
    EXPECT_EQ(mixer.Play(nullptr, AudioBus::Sound), kNoVoice);
    EXPECT_EQ(mixer.Play(std::make_shared<AudioClip>(), AudioBus::Sound), kNoVoice);
    EXPECT_FALSE(mixer.IsPlaying(kNoVoice));
}

TEST(AudioMixer, AFullMixerDropsTheOldestOneShotAndKeepsLoops) {
    AudioMixer mixer;
    const auto music = mixer.Play(Constant(100, 0.0f), AudioBus::Music, 1.0f, true);
    std::vector<engine::VoiceId> shots;
    for (std::size_t i = 0; i < AudioMixer::kMaxVoices; ++i)
        shots.push_back(mixer.Play(Constant(100, 0.0f), AudioBus::Sound));
    EXPECT_EQ(mixer.VoiceCount(), AudioMixer::kMaxVoices);
    EXPECT_TRUE(mixer.IsPlaying(music));
    EXPECT_FALSE(mixer.IsPlaying(shots[0]));
    EXPECT_TRUE(mixer.IsPlaying(shots[1]));
    EXPECT_TRUE(mixer.IsPlaying(shots.back()));
}

float PeakOf(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (const float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

// Two loud sines together would pass the ceiling: the limiter turns the whole block down
// instead of squaring off its tops, so the shape (and the ratio of samples) survives.
TEST(AudioMixer, ASumOverTheCeilingIsTurnedDownNotClipped) {
    struct Case {
        float ceiling;
        float amplitude;  // of each of the two sines
    };
    const Case cases[] = {{1.0f, 0.9f}, {0.891f, 0.6f}, {0.891f, 0.9f}, {0.5f, 0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ceiling);
        SCOPED_TRACE(c.amplitude);
        AudioMixer mixer;
        mixer.SetPeakCeiling(c.ceiling);
        mixer.Play(Sine(441.0, 0.1, c.amplitude), AudioBus::Sound);
        mixer.Play(Sine(441.0, 0.1, c.amplitude), AudioBus::Music);
        const auto out = Mix(mixer, 1000);
        EXPECT_LE(PeakOf(out), c.ceiling);
        EXPECT_GT(PeakOf(out), c.ceiling * 0.98f);  // turned down to the ceiling, not far below
        // Not clipped: a quarter of the way up a crest keeps its ratio to the crest (1 / sqrt 2 at 1/8
        // cycle).
        const std::size_t crest = 25;  // 441 Hz: a cycle is 100 samples, the crest is at 25
        EXPECT_NEAR(out[crest - 12] / out[crest], std::sin(std::numbers::pi * 13.0 / 50.0), 0.02f);
    }
}

TEST(AudioMixer, TheLimiterLetsQuietSoundsThroughUntouchedAndRecoversAfterALoudOne) {
    AudioMixer mixer;
    mixer.SetPeakCeiling(0.5f);
    mixer.Play(Constant(100, 0.4f), AudioBus::Sound);
    EXPECT_FLOAT_EQ(Mix(mixer, 100)[50], 0.4f);  // under the ceiling: no change at all
    mixer.Play(Constant(100, 1.0f), AudioBus::Sound);
    EXPECT_FLOAT_EQ(Mix(mixer, 100)[50], 0.5f);
    mixer.Play(Constant(100000, 0.4f), AudioBus::Sound, 1.0f, true);
    const auto rising = Mix(mixer, 100);
    EXPECT_LT(rising[0], 0.4f);  // the gain comes back gradually, without a jump
    EXPECT_GT(rising[99], rising[0]);
    const auto release =
        static_cast<std::size_t>(AudioMixer::kLimiterReleaseSeconds * AudioClip::kSampleRate);
    Mix(mixer, release);
    EXPECT_FLOAT_EQ(Mix(mixer, 10)[5], 0.4f);  // fully back once the release has run
}

TEST(AudioMixer, TheCeilingIsHeldWithinFullScale) {
    AudioMixer mixer;
    EXPECT_EQ(mixer.PeakCeiling(), 1.0f);
    mixer.SetPeakCeiling(3.0f);
    EXPECT_EQ(mixer.PeakCeiling(), 1.0f);
    mixer.Play(Constant(10, 0.9f), AudioBus::Sound);
    mixer.Play(Constant(10, 0.9f), AudioBus::Music);
    EXPECT_LE(PeakOf(Mix(mixer, 10)), 1.0f);
}

}  // namespace
