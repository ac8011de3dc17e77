#include "game/screens/settings_switches.h"

#include <string>

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/data/event_log.h"
#include "engine/device/device.h"
#include "game/core/game_data.h"
#include "game/screens/button_click_sound.h"
#include "game/screens/game_sounds.h"

void SettingsSwitches::Apply() {
    engine::AudioMixer& mixer = engine::Audio::Mixer();
    mixer.SetBusMuted(engine::AudioBus::Sound, !GameData::Sound());
    mixer.SetBusMuted(engine::AudioBus::Music, !GameData::Music());
    engine::Device::SetHapticsEnabled(GameData::Haptic());
    GameSounds::KeepMusicPlaying();  // runs muted while the switch is off, so turning it on resumes it
    // The sound switch covers the buttons' clicks: the first call, at start-up with the whole
    // scene loaded, gives each button of the scene its click sound; later calls find them done.
    if (engine::World* world = engine::World::Current()) {
        const std::vector<engine::SceneObject*> roots = world->Roots();
        for (engine::SceneObject* root : roots) ButtonClickSound::AttachAll(*root);
    }
}

void SettingsSwitches::LogChange(std::string_view setting, bool value) {
    engine::EventLog::Write("setting_changed", {{"setting", std::string(setting)}, {"value", value}});
}
