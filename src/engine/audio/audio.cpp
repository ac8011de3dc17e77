/*
 * Feeds one process-wide mixer to whichever output exists. With a device, SDL pulls samples
 * through MixCallback; without one, a render-stage hook mixes each frame's share into lastFrame
 * and passes it to the WAV capture. Play also notes each started voice in a list that another
 * render-stage hook logs and empties. All of this shares the single AudioState, so Install, Play,
 * capture and Shutdown act on the same mixer and device.
 */
#include "engine/audio/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string_view>

#include "engine/core/world.h"
#include "engine/data/data_error.h"
#include "engine/data/event_log.h"
#include "engine/data/resources.h"

namespace engine {

namespace {

// SDL calls this from its audio thread and gives the length in bytes: 2048 bytes are 512 float
// samples.
void MixCallback(void* userdata, Uint8* stream, int length) {
    auto* mixer = static_cast<AudioMixer*>(userdata);
    mixer->MixInto(reinterpret_cast<float*>(stream), static_cast<std::size_t>(length) / sizeof(float));
}

// The SDL audio device, closed (and the subsystem released, if we started it) on reset.
class AudioDevice {
public:
    ~AudioDevice() { Close(); }
    bool Open(AudioMixer& mixer) {
        if (m_id != 0) return true;
        // Only a subsystem started here is marked as owned, so Close leaves running one that other
        // code started.
        if (!SDL_WasInit(SDL_INIT_AUDIO)) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Fail("could not start SDL audio");
            m_ownsSubsystem = true;
        }
        const char* driver = SDL_GetCurrentAudioDriver();
        const std::string_view name = driver ? driver : "";
        if (name.empty() || name == "dummy" || name == "disk") return false;  // nobody would hear it
        SDL_AudioSpec want{};
        want.freq = AudioClip::kSampleRate;
        // Floats in the machine's own byte order, which the cast in MixCallback depends on.
        want.format = AUDIO_F32SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = MixCallback;
        want.userdata = &mixer;
        SDL_AudioSpec have{};
        m_id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts to what the device takes
        if (m_id == 0) return Fail("could not open an audio device");
        // SDL opens a device paused; the callback does not run until this call.
        SDL_PauseAudioDevice(m_id, 0);
        return true;
    }
    void Close() {
        // The state is a static destroyed at process exit, when SDL may already have shut down, so
        // the device and subsystem are touched only while SDL audio is still up.
        if (m_id != 0 && SDL_WasInit(SDL_INIT_AUDIO)) SDL_CloseAudioDevice(m_id);
        m_id = 0;
        if (m_ownsSubsystem && SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_ownsSubsystem = false;
    }
    bool IsOpen() const { return m_id != 0; }

private:
    bool Fail(const char* what) {
        std::cerr << "audio: " << what << " (" << SDL_GetError() << "); mixing without sound\n";
        return false;
    }
    SDL_AudioDeviceID m_id = 0;
    bool m_ownsSubsystem = false;
};

// A sound started this frame, logged at the frame's end if it is still playing then.
struct StartedSound {
    VoiceId voice;
    std::string clip;
    AudioBus bus;
    bool loop;
};
constexpr std::size_t kMaxUnloggedStarts = 256;  // without a world nobody logs them: keep the newest

// A mono 16-bit PCM WAV file written as the frames come; the sizes go in at the end.
class WavCapture {
public:
    bool Open(const std::filesystem::path& file) {
        // Finishes a capture still running, so its header gets its sizes before the stream moves
        // to the new file.
        Close();
        m_out.open(file, std::ios::binary | std::ios::trunc);
        if (!m_out) {
            std::cerr << "audio: cannot write the capture " << file << "\n";
            return false;
        }
        m_frames = 0;
        // Reserves the 44 header bytes with a data size of zero; Close overwrites them once the
        // length is known.
        WriteHeader();
        return static_cast<bool>(m_out);
    }
    void Append(const std::vector<float>& samples) {
        if (!m_out.is_open()) return;
        for (const float s : samples) {
            // Clamped first so a loud sample cannot wrap round to the opposite sign: 1.0 gives
            // 32767, -1.0 gives -32767, and 1.5 also gives 32767.
            const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
            Put(static_cast<std::uint16_t>(v), 2);
        }
        m_frames += samples.size();
    }
    bool Close() {
        if (!m_out.is_open()) return true;
        m_out.seekp(0);
        WriteHeader();
        // Read before closing to catch earlier write errors; closing flushes what is buffered and
        // may itself fail, hence the second check.
        const bool ok = static_cast<bool>(m_out);
        m_out.close();
        return ok && !m_out.fail();
    }

private:
    void Put(std::uint32_t value, int bytes) {
        // Lowest byte first, as WAV requires, whatever the machine's own order: 0x1234 is written
        // as 34 then 12.
        for (int i = 0; i < bytes; ++i) m_out.put(static_cast<char>((value >> (8 * i)) & 0xff));
    }
    void WriteHeader() {
        // Two bytes a sample: 1000 samples give a data size of 2000 and a RIFF size of 2036, the
        // 36 being the header bytes that follow the RIFF size field.
        const auto data = static_cast<std::uint32_t>(m_frames * 2);
        m_out.write("RIFF", 4);
        Put(36 + data, 4);
        m_out.write("WAVEfmt ", 8);
        Put(16, 4);
        Put(1, 2);  // PCM
        Put(1, 2);  // mono
        Put(AudioClip::kSampleRate, 4);
        Put(AudioClip::kSampleRate * 2, 4);
        Put(2, 2);
        Put(16, 2);
        m_out.write("data", 4);
        Put(data, 4);
    }
    std::ofstream m_out;
    std::size_t m_frames = 0;
};

struct AudioState {
    AudioState() { mixer.SetPeakCeiling(Audio::kOutputCeiling); }
    AudioMixer mixer;
    AudioDevice device;  // declared after the mixer: closed before the mixer it feeds is gone
    std::vector<float> lastFrame;
    std::vector<StartedSound> started;
    WavCapture capture;
};

// A sound stopped in the frame it began was never heard (a pooled object that plays on
// enable is enabled and disabled while the pool fills), so only the survivors are logged.
void LogStartedSounds(AudioState& state) {
    for (const StartedSound& s : state.started) {
        if (!state.mixer.IsPlaying(s.voice)) continue;
        EventLog::Write("sound_played", {{"clip", s.clip},
                                         {"bus", s.bus == AudioBus::Music ? "Music" : "Sound"},
                                         {"loop", s.loop},
                                         {"muted", state.mixer.IsBusMuted(s.bus)}});
    }
    state.started.clear();
}

// Built on first use, so the peak ceiling is set before any caller can reach the mixer.
AudioState& State() {
    static AudioState state;
    return state;
}

}  // namespace

AudioMixer& Audio::Mixer() {
    return State().mixer;
}

VoiceId Audio::Play(const std::shared_ptr<const AudioClip>& clip, AudioBus bus, float volume, bool loop) {
    AudioMixer& mixer = Mixer();
    const VoiceId voice = mixer.Play(clip, bus, volume, loop);
    // Leaves before the clip is dereferenced below, as a missing clip gives no voice.
    if (voice == kNoVoice) return voice;
    std::vector<StartedSound>& started = State().started;
    // At 256 unlogged starts the oldest is dropped to make room, so the list stays bounded.
    if (started.size() >= kMaxUnloggedStarts) started.erase(started.begin());
    started.push_back({voice, clip->Name(), bus, loop});
    return voice;
}

VoiceId Audio::PlayClip(const std::string& path, AudioBus bus, float volume, bool loop) {
    std::shared_ptr<AudioClip> clip;
    try {
        clip = Resources::Load<AudioClip>(path);
    } catch (const DataError& e) {
        std::cerr << "audio: " << e.what() << "; the sound is not played\n";
        return kNoVoice;
    }
    return Play(clip, bus, volume, loop);
}

bool Audio::Install(World& world, AudioOutput output) {
    AudioState& state = State();
    // Added before the output is chosen, so sounds are logged with a device and without one.
    world.AddStageHook(FrameStage::Render, [](World&) { LogStartedSounds(State()); });
    if (output == AudioOutput::Automatic && state.device.Open(state.mixer)) return true;
    // Whole frames only; the remainder carries over so no sample is lost or doubled.
    world.AddStageHook(FrameStage::Render, [remainder = 0.0](World& w) mutable {
        AudioState& s = State();
        // Checked each frame because the device is shared and a later Install may open it; mixing
        // here as well would then advance the voices twice.
        if (s.device.IsOpen()) return;
        // If 735.4 samples are owed, 735 are mixed and 0.4 is kept; 735.7 more on the next frame
        // makes 736.1, so 736 are mixed.
        const double owed = w.GetClock().UnscaledDeltaSeconds() * AudioClip::kSampleRate + remainder;
        const double frames = std::floor(owed);
        remainder = owed - frames;
        s.lastFrame.resize(static_cast<std::size_t>(frames));
        s.mixer.MixInto(s.lastFrame.data(), s.lastFrame.size());
        s.capture.Append(s.lastFrame);
    });
    return false;
}

bool Audio::HasDevice() {
    return State().device.IsOpen();
}

// Refers to the shared buffer, which the next headless frame overwrites; copy it to compare
// frames.
const std::vector<float>& Audio::LastFrameOutput() {
    return State().lastFrame;
}

void Audio::Shutdown() {
    AudioState& state = State();
    // The capture's header is completed first, then the device closes so that its callback has
    // stopped pulling samples before the voices are cleared.
    state.capture.Close();
    state.device.Close();
    state.mixer.StopAll();
    state.lastFrame.clear();
    state.started.clear();
}

bool Audio::StartCapture(const std::filesystem::path& wavFile) {
    return State().capture.Open(wavFile);
}

bool Audio::StopCapture() {
    return State().capture.Close();
}

}  // namespace engine
