/*
 * Maps each named sound to a clip and volume, plays effects as one-shots, and keeps a single music
 * loop whose voice is remembered between calls.
 */
#include "game/screens/game_sounds.h"

#include "engine/audio/audio.h"

namespace {

// The music sits under the effects so a coin tick or a cheer is always heard over it.
constexpr float kMusicVolume = 0.55f;

struct SoundEntry {
    const char* clip;
    float volume;
};

SoundEntry EntryOf(GameSound sound) {
    switch (sound) {
        case GameSound::Coin:
            return {"Sounds/Coin.json", 0.5f};  // many land together: each one stays light
        case GameSound::Click:
            return {"Sounds/Click.json", 0.8f};
        case GameSound::Unlock:
            return {"Sounds/Unlock.json", 0.9f};
        case GameSound::Cheer:
            return {"Sounds/Cheer.json", 0.9f};
        case GameSound::Sizzle:
            return {"Sounds/Sizzle.json", 0.8f};
        case GameSound::Crackle:
            return {"Sounds/Crackle.json", 0.8f};
        case GameSound::Crunch:
            return {"Sounds/Crunch.json", 0.9f};
    }
    // Reached only by a value outside the enumerators; zero volume makes it silent while still
    // giving callers a valid clip name.
    return {"Sounds/Click.json", 0.0f};
}

engine::VoiceId& MusicVoice() {
    // One voice shared by the whole program, holding kNoVoice until the music first starts.
    static engine::VoiceId voice = engine::kNoVoice;
    return voice;
}

}  // namespace

void GameSounds::KeepMusicPlaying() {
    // Asks the mixer as well as the stored voice, so a loop that has stopped is started again.
    if (IsMusicPlaying()) return;
    MusicVoice() = engine::Audio::PlayClip(kMusicClip, engine::AudioBus::Music, kMusicVolume, true);
}

bool GameSounds::IsMusicPlaying() {
    return MusicVoice() != engine::kNoVoice && engine::Audio::Mixer().IsPlaying(MusicVoice());
}

engine::VoiceId GameSounds::Play(GameSound sound) {
    const SoundEntry entry = EntryOf(sound);
    return engine::Audio::PlayClip(entry.clip, engine::AudioBus::Sound, entry.volume);
}

const char* GameSounds::ClipOf(GameSound sound) {
    return EntryOf(sound).clip;
}
