/*
 * Plays real clips through SoundPlayer components in a World and checks what the mixer puts out,
 * frame by frame. The fixture installs Audio without a device, so World::Frame mixes a block of
 * samples that LastFrameOutput then returns, and no test waits on real time. Audio, its mixer and
 * the EventLog listener are global, so SetUp resets the mixer and each test that sets a listener
 * removes it again. Later tests compare the mix with the sound_played records and with a captured
 * WAV file.
 */
#include "engine/audio/sound_player.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio.h"
#include "engine/audio/audio_module.h"
#include "engine/core/world.h"
#include "engine/data/data_error.h"
#include "engine/data/event_log.h"
#include "engine/data/resources.h"
#include "engine/data/scene_loader.h"

using namespace engine;
using nlohmann::json;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// An empty block gives 0, the same as a silent one.
float Peak(const std::vector<float>& samples) {
    float peak = 0.0f;
    for (const float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

class SoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetRoot(SNOWROLL_ASSETS);
        RegisterAudioModule();
        // The mixer is shared by all tests in the process, so voices and mutes left by an earlier
        // test, including one that stopped at an ASSERT, are cleared here.
        Audio::Mixer().StopAll();
        Audio::Mixer().SetBusMuted(AudioBus::Sound, false);
        Audio::Mixer().SetBusMuted(AudioBus::Music, false);
        // False means that no device was opened, which is the expected result for headless output.
        EXPECT_FALSE(Audio::Install(m_world, AudioOutput::Headless));
    }
    // Runs before the fixture's members are destroyed, so m_world still exists while audio shuts
    // down.
    void TearDown() override { Audio::Shutdown(); }

    // One object carrying a SoundPlayer with the given fields.
    SoundPlayer& Load(json fields) {
        // `fields` is a copy, so adding the type leaves the caller's table of cases unchanged.
        fields["type"] = "SoundPlayer";
        // nlohmann::json turns a braced list of pairs that begin with a string into an object, and
        // other braced lists into arrays. The brace depth therefore matters: `objects` and
        // `components` are arrays of one element each.
        const json doc = {{"objects", {{{"name", "Speaker"}, {"components", {fields}}}}}};
        const auto roots = SceneLoader::LoadDocument(m_world, doc, "Scenes/SoundTest.json");
        return *roots.at(0)->Get<SoundPlayer>();
    }
    // Runs frames until `done` holds or `limit` frames pass; returns the frames run.
    template <class F>
    int RunUntil(F&& done, int limit) {
        // The condition is tested before each frame, so one that already holds runs none. Reaching
        // the limit also returns normally, so callers assert the condition again afterwards.
        int frames = 0;
        while (!done() && frames < limit) {
            m_world.Frame(kFrame);
            ++frames;
        }
        return frames;
    }
    World m_world;
};

TEST_F(SoundPlayerTest, PlaysWhenEnabledAndDeactivatesItsObjectWhenTheClipEnds) {
    SoundPlayer& player = Load({{"clip", "Sounds/Coin.json"}, {"deactivateWhenDone", true}});
    SceneObject& object = player.Object();
    EXPECT_TRUE(player.IsPlaying());
    m_world.Frame(kFrame);
    EXPECT_GT(Peak(Audio::LastFrameOutput()), 0.05f);  // the headless mix hears it

    // Rounded up to whole frames: a clip of 0.31 s would take 18.6 frames, so 19.
    const int clipFrames = static_cast<int>(std::ceil(player.clip->DurationSeconds() / kFrame));
    const int frames = RunUntil([&] { return !object.IsActiveSelf(); }, 600);
    EXPECT_FALSE(object.IsActiveSelf());
    // The extra 1 is the frame already run above for the loudness check.
    EXPECT_GE(frames + 1, clipFrames);      // not before the clip has played out
    EXPECT_LE(frames + 1, clipFrames + 2);  // and within a frame of its end
    EXPECT_FALSE(player.IsPlaying());

    object.SetActive(true);  // a pool hands the object out again: it plays from the start
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_TRUE(object.IsActiveSelf());
}

TEST_F(SoundPlayerTest, WithoutDeactivateWhenDoneTheObjectStaysActive) {
    SoundPlayer& player = Load({{"clip", "Sounds/Click.json"}});
    RunUntil([&] { return !player.IsPlaying(); }, 600);
    EXPECT_FALSE(player.IsPlaying());
    // Runs one more frame after the end, so that a late deactivation would show and the block
    // measured below holds nothing of the clip.
    m_world.Frame(kFrame);
    EXPECT_TRUE(player.Object().IsActiveSelf());
    EXPECT_EQ(Peak(Audio::LastFrameOutput()), 0.0f);
}

TEST_F(SoundPlayerTest, ALoopingPlayerOutlastsItsClipAndStopsWhenDisabled) {
    // deactivateWhenDone is set on purpose: a looping clip has no end, so three clip lengths later
    // the object must still be active.
    SoundPlayer& player = Load({{"clip", "Sounds/Coin.json"}, {"loop", true}, {"deactivateWhenDone", true}});
    const int clipFrames = static_cast<int>(std::ceil(player.clip->DurationSeconds() / kFrame));
    for (int i = 0; i < clipFrames * 3; ++i) m_world.Frame(kFrame);
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_TRUE(player.Object().IsActiveSelf());
    player.Object().SetActive(false);
    EXPECT_FALSE(player.IsPlaying());
    // Checked without another frame, so disabling the player must release its voice at once.
    EXPECT_EQ(Audio::Mixer().VoiceCount(), 0u);
}

TEST_F(SoundPlayerTest, PlayOnEnableOffWaitsForPlayAndStopNeverDeactivates) {
    SoundPlayer& player =
        Load({{"clip", "Sounds/Coin.json"}, {"playOnEnable", false}, {"deactivateWhenDone", true}});
    m_world.Frame(kFrame);
    EXPECT_FALSE(player.IsPlaying());
    player.Play();
    EXPECT_TRUE(player.IsPlaying());
    // Stop is not the same as the clip running out, so even with deactivateWhenDone set, the five
    // frames that follow must leave the object active.
    player.Stop();
    for (int i = 0; i < 5; ++i) m_world.Frame(kFrame);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(player.Object().IsActiveSelf());
}

TEST_F(SoundPlayerTest, MutingTheBusOfAPlayerSilencesIt) {
    struct Case {
        json bus;
        AudioBus muted;
        bool audible;
    };
    // A player is silent only when the muted bus is its own. The last case gives the bus by name,
    // which must work like the number 1.
    const Case cases[] = {
        {0, AudioBus::Sound, false}, {0, AudioBus::Music, true},        {1, AudioBus::Music, false},
        {1, AudioBus::Sound, true},  {"Music", AudioBus::Music, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bus.dump() + " muted " + std::to_string(static_cast<int>(c.muted)));
        // Muted before the player is loaded, so the mute has to apply to a voice that starts
        // later.
        Audio::Mixer().SetBusMuted(c.muted, true);
        SoundPlayer& player = Load({{"clip", "Sounds/Music.json"}, {"bus", c.bus}, {"loop", true}});
        m_world.Frame(kFrame);
        m_world.Frame(kFrame);  // past the fade of the first block
        EXPECT_EQ(Peak(Audio::LastFrameOutput()) > 0.01f, c.audible);
        m_world.Destroy(player.Object());
        // The voice count is read after a further frame, which gives the destruction time to take
        // effect.
        m_world.Frame(kFrame);
        EXPECT_EQ(Audio::Mixer().VoiceCount(), 0u);  // destroyed players leave no voice behind
        // The next case uses the same mixer and must start with both buses open.
        Audio::Mixer().SetBusMuted(c.muted, false);
    }
}

TEST_F(SoundPlayerTest, BadFieldsFailWithTheFileObjectAndField) {
    struct Case {
        json fields;
        const char* message;
    };
    // A wrong number, an unknown file and a wrong type fail in different ways, yet each message
    // must also name the scene file.
    const Case cases[] = {
        {{{"clip", "Sounds/Coin.json"}, {"bus", 2}}, "SoundPlayer.bus: expected 0 (Sound) or 1 (Music)"},
        {{{"clip", "Sounds/NoSuchSound.json"}}, "Sounds/NoSuchSound.json"},
        {{{"clip", 5}}, "SoundPlayer.clip: expected a resource path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields.dump());
        try {
            Load(c.fields);
            ADD_FAILURE() << "no error";
        } catch (const DataError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("Scenes/SoundTest.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
}

TEST_F(SoundPlayerTest, HeadlessMixingFollowsTheVirtualClockExactly) {
    Load({{"clip", "Sounds/Music.json"}, {"loop", true}});
    std::size_t total = 0;
    for (int i = 0; i < 60; ++i) {
        m_world.Frame(kFrame);
        total += Audio::LastFrameOutput().size();
    }
    // A frame is 44100 / 60 = 735 samples. kFrame is a float and not exactly 1/60, so one sample
    // of slack is allowed over the whole run; losing a sample in each frame would be 60 off.
    EXPECT_NEAR(static_cast<double>(total), AudioClip::kSampleRate, 1.0);  // one second of sound, no drift
}

// The log says which clip began on which bus, with the bus's mute state, once per start that
// is still playing at the end of its frame.
TEST_F(SoundPlayerTest, EveryHeardStartIsLoggedWithItsClipAndBus) {
    std::vector<json> played;
    // The listener holds a reference to the local vector, so it has to be removed before the test
    // returns.
    EventLog::SetListener([&](const json& record) {
        if (record.value("event", "") == "sound_played") played.push_back(record);
    });
    Audio::Mixer().SetBusMuted(AudioBus::Music, true);
    SoundPlayer& music = Load({{"clip", "Sounds/Music.json"}, {"bus", "Music"}, {"loop", true}});
    SoundPlayer& coin = Load({{"clip", "Sounds/Coin.json"}, {"playOnEnable", false}});
    coin.Play();
    coin.Play();  // restarted at once: the first voice ends unheard
    SoundPlayer& pooled = Load({{"clip", "Sounds/Click.json"}});
    pooled.Object().SetActive(false);  // a pool filling up: enabled and disabled in one frame
    // An unknown file or a null clip gives kNoVoice instead of an exception, and neither may add a
    // record.
    EXPECT_EQ(Audio::PlayClip("Sounds/NoSuchSound.json", AudioBus::Sound), kNoVoice);
    EXPECT_EQ(Audio::Play(nullptr, AudioBus::Sound), kNoVoice);
    EXPECT_TRUE(played.empty());  // written at the frame's end
    m_world.Frame(kFrame);
    coin.Play();
    m_world.Frame(kFrame);
    // Removed before the first ASSERT, which could leave the function with the listener still set.
    EventLog::SetListener(nullptr);
    // The first frame logs the music and one coin, the second frame the other coin. The voice cut
    // off by the restart, the disabled click and the two failed starts add nothing.
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0]["clip"], "Sounds/Music.json");
    EXPECT_EQ(played[0]["bus"], "Music");
    EXPECT_EQ(played[0]["loop"], true);
    EXPECT_EQ(played[0]["muted"], true);
    for (int i : {1, 2}) {
        EXPECT_EQ(played[i]["clip"], "Sounds/Coin.json");
        EXPECT_EQ(played[i]["bus"], "Sound");
        EXPECT_EQ(played[i]["muted"], false);
    }
    // Both coin records look alike, so the frame number is what shows that they come from separate
    // starts.
    EXPECT_LT(played[1]["frame"].get<int>(), played[2]["frame"].get<int>());
    EXPECT_TRUE(music.IsPlaying());
}

// What the game's own mixer sends out never passes -1 dBFS, however many loud sounds overlap.
TEST_F(SoundPlayerTest, TheGameMixNeverPassesMinusOneDbfs) {
    for (const char* clip : {"Sounds/Music.json", "Sounds/Win.json", "Sounds/GameFanfare.json",
                             "Sounds/Cheer.json", "Sounds/Coin.json", "Sounds/Coin.json"}) {
        Audio::PlayClip(clip, AudioBus::Sound);
    }
    float peak = 0.0f;
    for (int i = 0; i < 90; ++i) {
        m_world.Frame(kFrame);
        peak = std::max(peak, Peak(Audio::LastFrameOutput()));
    }
    // Proves that the mix was loud; with silence the ceiling check below would pass without
    // testing anything.
    EXPECT_GT(peak, 0.5f);
    EXPECT_LE(peak, Audio::kOutputCeiling);
}

// The capture of a headless run holds every mixed sample, and a sound begins in it at the
// time its sound_played record gives.
TEST_F(SoundPlayerTest, TheCaptureHoldsTheMixWithEachSoundAtItsLoggedTime) {
    const std::filesystem::path wav =
        std::filesystem::temp_directory_path() / ("capture_" + std::to_string(getpid()) + ".wav");
    std::vector<json> played;
    EventLog::SetListener([&](const json& record) {
        if (record.value("event", "") == "sound_played") played.push_back(record);
    });
    m_world.Frame(kFrame);  // the capture starts at a frame's end, as a run would start it
    // Sample 0 of the capture belongs to this clock time, which is what turns a sample position
    // into game time below.
    const double startSeconds = m_world.GetClock().GameSeconds();
    ASSERT_TRUE(Audio::StartCapture(wav));
    std::size_t mixed = 0;
    for (int i = 0; i < 30; ++i) {
        // Twelve frames are already captured by now, so the sound should begin at about sample 12
        // * 735 = 8820, or 0.2 s in.
        if (i == 12) Audio::PlayClip("Sounds/Coin.json", AudioBus::Sound);
        m_world.Frame(kFrame);
        mixed += Audio::LastFrameOutput().size();
    }
    EXPECT_TRUE(Audio::StopCapture());
    EventLog::SetListener(nullptr);
    ASSERT_EQ(played.size(), 1u);

    std::ifstream in(wav, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Deleted before the size checks, so a failure there leaves no file behind.
    std::filesystem::remove(wav);
    ASSERT_GE(bytes.size(), 44u);
    // WAV headers store numbers with the lowest byte first. In the plain 44-byte header used here,
    // offset 24 holds the sample rate and offset 40 the size of the sample data in bytes.
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                          bytes[at + 3] << 24);
    };
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(u32(24), static_cast<std::uint32_t>(AudioClip::kSampleRate));
    ASSERT_EQ(u32(40), mixed * 2);  // every mixed sample, 16 bits each
    ASSERT_EQ(bytes.size(), 44 + mixed * 2);
    // Counts the leading samples whose two bytes are both zero. Nothing else plays in this run, so
    // the first non-zero sample belongs to the coin.
    std::size_t onset = 0;
    while (onset < mixed && bytes[44 + 2 * onset] == 0 && bytes[45 + 2 * onset] == 0) ++onset;
    ASSERT_LT(onset, mixed) << "the capture is silent";
    // The frame that starts a sound mixes its first samples: the onset is within that frame.
    const double onsetSeconds = startSeconds + static_cast<double>(onset) / AudioClip::kSampleRate;
    const double loggedSeconds = played[0]["t"].get<double>();
    // The record is written at the end of the frame, so the onset may precede it by up to one
    // frame. The extra millisecond allows for rounding at both ends.
    EXPECT_LE(onsetSeconds, loggedSeconds + 1e-3);
    EXPECT_GT(onsetSeconds, loggedSeconds - kFrame - 1e-3);
}

TEST(AudioOutput, ASilentDriverFallsBackToMixingEachFrame) {
    // SDL's dummy driver opens without real hardware, and Audio must treat that as having no
    // device and mix in World::Frame. The variable stays set for the rest of the process.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    World world;
    EXPECT_FALSE(Audio::Install(world));
    EXPECT_FALSE(Audio::HasDevice());
    const auto clip = std::make_shared<AudioClip>(std::vector<float>(2000, 0.5f));
    const VoiceId voice = Audio::Mixer().Play(clip, AudioBus::Sound);
    world.Frame(kFrame);
    // An ASSERT, because the next line reads the first sample and needs a block that is not empty.
    ASSERT_NEAR(static_cast<double>(Audio::LastFrameOutput().size()), 735.0, 1.0);  // 1/60 s at 44.1 kHz
    EXPECT_EQ(Audio::LastFrameOutput()[0], 0.5f);
    for (int i = 0; i < 3; ++i) world.Frame(kFrame);
    // 2000 / 735 is about 2.7 blocks, and four frames have run by now.
    EXPECT_FALSE(Audio::Mixer().IsPlaying(voice));  // 2000 samples are under three frames
    // This test has no fixture, so it shuts audio down itself while `world` still exists.
    Audio::Shutdown();
}

}  // namespace
