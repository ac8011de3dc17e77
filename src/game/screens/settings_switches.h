#pragma once
// Makes the stored settings switches take effect: the sound and music buses of the
// mixer are muted while their switch is off, haptics follow the haptic switch, and the
// music loop is running (heard only while the music switch is on), and every button of
// the scene has its click sound (heard only while the sound switch is on).
// Called at start-up and after every click of a switch, so the game never plays what
// the player has turned off.
#include <string_view>

class SettingsSwitches {
public:
    static void Apply();  // reads GameData.Sound / Music / Haptic and sets the audio buses and haptics
    // Writes the setting_changed record for one switch ("Sound", "Music" or "Haptic").
    static void LogChange(std::string_view setting, bool value);
};
