#pragma once
// The game's named sounds, played from the screens and the ball through the engine mixer:
// the music loop on the Music bus and the one-shot effects on the Sound bus. Each start is
// logged as sound_played with its clip, so a run's log shows what was heard and when.
// Responsible for: keeping one music loop running for the whole game (the Music switch mutes
// its bus, the loop keeps its place), and the clip file and loudness of every effect.
#include "engine/audio/audio_mixer.h"

enum class GameSound { Coin, Click, Unlock, Cheer, Sizzle, Crackle, Crunch };

class GameSounds {
public:
    // Starts the music loop unless it is already playing; safe to call at every switch change.
    static void KeepMusicPlaying();
    static bool IsMusicPlaying();
    static engine::VoiceId Play(GameSound sound);  // one shot on the Sound bus
    static const char* ClipOf(GameSound sound);    // "Sounds/Coin.json"
    static constexpr const char* kMusicClip = "Sounds/Music.json";
};
