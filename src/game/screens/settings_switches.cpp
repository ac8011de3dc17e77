#include "game/screens/settings_switches.h"

#include <string>

#include "engine/audio/audio.h"
#include "engine/data/event_log.h"
#include "engine/device/device.h"
#include "game/core/game_data.h"
#include "game/screens/game_sounds.h"

void SettingsSwitches::Apply() {
    engine::AudioMixer& mixer = engine::Audio::Mixer();
    mixer.SetBusMuted(engine::AudioBus::Sound, !GameData::Sound());
    mixer.SetBusMuted(engine::AudioBus::Music, !GameData::Music());
    engine::Device::SetHapticsEnabled(GameData::Haptic());
    GameSounds::KeepMusicPlaying();  // runs muted while the switch is off, so turning it on resumes it
}

void SettingsSwitches::LogChange(std::string_view setting, bool value) {
    engine::EventLog::Write("setting_changed", {{"setting", std::string(setting)}, {"value", value}});
}
