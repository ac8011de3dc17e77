#pragma once
// Plays one clip from a scene object: a pooled sound effect, the music, a cheer.
// Responsible for: playing when enabled (playOnEnable), stopping when disabled or
// destroyed, and deactivating its own object once a one-shot clip has ended
// (deactivateWhenDone), which hands a pooled sound object back to its pool.
#include <memory>

#include "engine/audio/audio_bus.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/component.h"
#include "engine/data/type_description.h"

namespace engine {

class SoundPlayer : public Component {
public:
    std::shared_ptr<AudioClip> clip;  // "Sounds/Coin.json"
    AudioBus bus = AudioBus::Sound;
    float volume = 1.0f;
    bool loop = false;
    bool playOnEnable = true;
    bool deactivateWhenDone = false;

    static void Describe(Describer<SoundPlayer>& d);

    void Play();  // (re)starts the clip from its beginning; reports a missing clip on stderr
    void Stop();  // silences it at once; never deactivates the object
    bool IsPlaying() const;
    void SetVolume(float newVolume);  // also changes the voice that is playing

protected:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnFrame() override;

private:
    VoiceId m_voice = kNoVoice;
};

}  // namespace engine
