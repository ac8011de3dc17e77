// The settings pop-up from the game's own template: switch faces, stored toggles, the
// switches' effect on the mixer and haptics, and the privacy-policy button.
#include "game/screens/settings_pop_up.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/device/device.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/core/game_data.h"
#include "game/flow/saved_prefs.h"
#include "game/screens/settings_switches.h"
#include "game/screens/settings_test_world.h"

namespace {

// Loads the pop-up from its template and reads the switches the way a player sees them, by the
// picture on each button.
class SettingsPopUpTest : public SettingsTestWorld {
protected:
    // With an empty link the template keeps its own address. Any other value overrides the
    // _privacyPolicyLink field of this one instance.
    SettingsPopUp& LoadPopUp(const std::string& link = "") {
        nlohmann::json instance = {{"template", "Templates/UI/SettingsPopUp"}};
        if (!link.empty()) instance["overrides"] = {{"SettingsPopUp", {{"_privacyPolicyLink", link}}}};
        engine::SceneObject* root = Load({{"objects", {instance}}}).front();
        popUp = root->Get<SettingsPopUp>();
        return *popUp;
    }
    // Tells on from off by comparing the button's texture with the two faces of the pop-up. The
    // expectation does not stop the test, so a button with neither face reports a failure and then
    // counts as off. The answer means something only when the two faces differ, which the first
    // test asserts.
    bool ShowsOn(engine::Button* button) const {
        const auto& face = button->Get<engine::Image>()->GetTexture();
        EXPECT_TRUE(face == popUp->OpenBg() || face == popUp->CloseBg()) << "a switch shows neither face";
        return face == popUp->OpenBg();
    }

    SettingsPopUp* popUp = nullptr;
};

// One row per switch, so the same checks run over all three. The setting string is both the name
// in the setting_changed record and the key of the saved value. The button getter is a pointer to
// a member function and needs a pop-up to be called on, while stored is a plain static getter.
struct Switch {
    const char* setting;
    engine::Button* (SettingsPopUp::*button)() const;
    bool (*stored)();
};
const Switch kSwitches[] = {{"Sound", &SettingsPopUp::SoundButton, &GameData::Sound},
                            {"Music", &SettingsPopUp::MusicButton, &GameData::Music},
                            {"Haptic", &SettingsPopUp::HapticButton, &GameData::Haptic}};

TEST_F(SettingsPopUpTest, FirstRunShowsEverySwitchOnAndAMusicClickStaysOffAcrossReopening) {
    SettingsPopUp& settings = LoadPopUp();
    // These are assertions because every later look at a face depends on them: with missing or
    // equal pictures, ShowsOn could not tell on from off.
    ASSERT_NE(settings.OpenBg(), nullptr);
    ASSERT_NE(settings.CloseBg(), nullptr);
    ASSERT_NE(settings.OpenBg(), settings.CloseBg());
    settings.Open();
    EXPECT_TRUE(settings.IsOpen());
    for (const Switch& s : kSwitches) EXPECT_TRUE(ShowsOn((settings.*s.button)())) << s.setting;

    settings.MusicButton()->Click();
    EXPECT_FALSE(GameData::Music());
    // The default of 1 stands for on, so a missing key would fail here. Only a stored 0 passes.
    EXPECT_FALSE(engine::Prefs::ReadInt("Music", 1) != 0);  // in the store, not only in memory
    EXPECT_FALSE(ShowsOn(settings.MusicButton()));

    // Reopening must take the faces from the stored values, not reset them to on.
    settings.Close();
    settings.Open();
    EXPECT_FALSE(ShowsOn(settings.MusicButton()));
    EXPECT_TRUE(ShowsOn(settings.SoundButton()));
    EXPECT_TRUE(ShowsOn(settings.HapticButton()));
}

TEST_F(SettingsPopUpTest, EachSwitchTogglesOnlyItsOwnSettingAndLogsIt) {
    SettingsPopUp& settings = LoadPopUp();
    settings.Open();
    for (const Switch& s : kSwitches) {
        SCOPED_TRACE(s.setting);
        // Counted before the click, so that the check below proves exactly one new record, however
        // many earlier passes have logged.
        const std::size_t logged = Events("setting_changed").size();
        (settings.*s.button)()->Click();
        // The store is emptied before each test and the switches begin on, so the first click
        // turns this one off. The second click below turns it on again, which lets the next pass
        // start with all three on.
        EXPECT_FALSE(s.stored());
        for (const Switch& other : kSwitches) {
            if (&other == &s) continue;
            EXPECT_TRUE(other.stored()) << other.setting << " changed too";
        }
        ASSERT_EQ(Events("setting_changed").size(), logged + 1);
        EXPECT_EQ(Events("setting_changed").back()["setting"], s.setting);
        EXPECT_EQ(Events("setting_changed").back()["value"], false);
        (settings.*s.button)()->Click();
        EXPECT_TRUE(s.stored());
        EXPECT_TRUE(ShowsOn((settings.*s.button)()));
        EXPECT_EQ(Events("setting_changed").back()["value"], true);
    }
}

// Today's store was written only at pause and quit: a switch turned off came back on after a crash.
TEST_F(SettingsPopUpTest, EverySwitchClickIsSavedAtOnce) {
    // Each value is checked straight after its click, with no frame, pause or close in between
    // that could have done the saving. Both directions are covered: 0 after the first click and 1
    // after the second.
    SettingsPopUp& settings = LoadPopUp();
    settings.Open();
    for (const Switch& s : kSwitches) {
        SCOPED_TRACE(s.setting);
        (settings.*s.button)()->Click();
        EXPECT_EQ(saved_prefs::Int(s.setting), 0);
        (settings.*s.button)()->Click();
        EXPECT_EQ(saved_prefs::Int(s.setting), 1);
    }
}

TEST_F(SettingsPopUpTest, AClickTogglesOnceAfterReopeningAndNotAtAllWhileClosed) {
    SettingsPopUp& settings = LoadPopUp();
    settings.Open();
    settings.Close();
    settings.SoundButton()->Click();
    EXPECT_TRUE(GameData::Sound());  // closed: no listener
    // If the second Open added a listener on top of an old one, a single click would toggle twice
    // and Sound would end up on again. That is why the check below expects it to be off.
    settings.Open();
    settings.SoundButton()->Click();
    EXPECT_FALSE(GameData::Sound());  // exactly one toggle, not two
}

TEST_F(SettingsPopUpTest, TheSwitchesMuteWhatTheyNameOnEveryClick) {
    SettingsPopUp& settings = LoadPopUp();
    settings.Open();
    engine::AudioMixer& mixer = engine::Audio::Mixer();
    // Pairs each button with the bus it mutes and the bus it must leave alone, so crossed wiring
    // between sound and music fails.
    struct Case {
        engine::Button* button;
        engine::AudioBus bus;
        engine::AudioBus other;
    };
    for (const Case& c : {Case{settings.SoundButton(), engine::AudioBus::Sound, engine::AudioBus::Music},
                          Case{settings.MusicButton(), engine::AudioBus::Music, engine::AudioBus::Sound}}) {
        SCOPED_TRACE(static_cast<int>(c.bus));
        c.button->Click();
        EXPECT_TRUE(mixer.IsBusMuted(c.bus));
        EXPECT_FALSE(mixer.IsBusMuted(c.other));
        c.button->Click();
        EXPECT_FALSE(mixer.IsBusMuted(c.bus));
    }
    // Haptics have no bus, so the device flag is checked in both directions instead.
    settings.HapticButton()->Click();
    EXPECT_FALSE(engine::Device::HapticsEnabled());
    settings.HapticButton()->Click();
    EXPECT_TRUE(engine::Device::HapticsEnabled());
}

TEST_F(SettingsPopUpTest, TheSoundSwitchSilencesTheSoundBusOutputButNotTheMusic) {
    // The game's own music loop runs from the first switch change on: start with music off so
    // that the sound bus alone is measured, then turn the music on under a muted sound bus.
    GameData::SetMusic(false);
    SettingsPopUp& settings = LoadPopUp();
    settings.Open();
    engine::AudioMixer& mixer = engine::Audio::Mixer();
    // A constant level of 0.25 makes the peak of a block show the gain directly. The threshold of
    // 0.1 used below lies well between heard and silent.
    auto tone = std::make_shared<engine::AudioClip>(std::vector<float>(4096, 0.25f));
    mixer.Play(tone, engine::AudioBus::Sound, 1.0f, true);
    std::vector<float> block(256);
    // Returns the peak of the second of two mixed blocks. The first is thrown away because it may
    // still hold part of the ramp from the old gain, which would spoil the exact comparisons with
    // zero.
    auto loudest = [&] {
        mixer.MixInto(block.data(), block.size());  // the first block ramps a gain change in
        mixer.MixInto(block.data(), block.size());
        float peak = 0.0f;
        for (float sample : block) peak = std::max(peak, std::abs(sample));
        return peak;
    };
    EXPECT_GT(loudest(), 0.1f);
    settings.SoundButton()->Click();
    EXPECT_EQ(loudest(), 0.0f);
    auto music = std::make_shared<engine::AudioClip>(std::vector<float>(4096, 0.25f));
    mixer.Play(music, engine::AudioBus::Music, 1.0f, true);
    EXPECT_EQ(loudest(), 0.0f);  // both switches off
    settings.MusicButton()->Click();
    EXPECT_GT(loudest(), 0.1f);  // music still plays under a muted sound bus
    // These two clicks swap the state: sound goes from off to on and music from on to off. The
    // tone on the sound bus must then be heard alone.
    settings.SoundButton()->Click();
    settings.MusicButton()->Click();
    EXPECT_GT(loudest(), 0.1f);  // sound is back, music is gone
}

// No pop-up is loaded here: Apply alone must carry the stored values to the mixer and the device.
// Music gets the opposite value of sound in both passes, so a mix-up of the two buses shows.
TEST_F(SettingsPopUpTest, StoredSwitchesTakeEffectAtStart) {
    for (bool on : {false, true}) {
        GameData::SetSound(on);
        GameData::SetMusic(!on);
        GameData::SetHaptic(on);
        SettingsSwitches::Apply();
        EXPECT_EQ(engine::Audio::Mixer().IsBusMuted(engine::AudioBus::Sound), !on);
        EXPECT_EQ(engine::Audio::Mixer().IsBusMuted(engine::AudioBus::Music), on);
        EXPECT_EQ(engine::Device::HapticsEnabled(), on);
    }
}

TEST_F(SettingsPopUpTest, ThePrivacyButtonHandsOnlyWebAddressesToTheBrowserAsOneArgument) {
    const std::filesystem::path record = Scratch() / "opened.txt";
    const std::filesystem::path opener = Scratch() / "opener.sh";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << record.string() << "'\n";
    // The script has to be executable to be started as a program.
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    struct Case {
        const char* link;
        bool opened;
    };
    // The second link carries a semicolon, a space and a command substitution, and must arrive
    // character for character. The last three do not begin with a web scheme and must start no
    // opener at all.
    const Case cases[] = {{"https://snowroll.example/privacy", true},
                          {"http://snowroll.example/p?a=1;b=$(touch x)", true},
                          {"file:///etc/passwd", false},
                          {"javascript:alert(1)", false},
                          {"; xdg-open https://x.example", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        // Without this, the text recorded for an earlier link would still be there when a refused
        // link is checked.
        std::filesystem::remove(record);
        engine::Device::SetUrlOpenerForTesting(opener.string());
        SettingsPopUp& settings = LoadPopUp(c.link);
        settings.Open();
        Child(settings.Object(), "PrivacyPolicyButton").Get<engine::Button>()->Click();
        // The opener runs as a process of its own, so it must have finished before its record is
        // read. The count tells whether one was started: 1 for a web address, 0 otherwise.
        EXPECT_EQ(engine::Device::WaitForUrlOpeners(), c.opened ? 1 : 0);
        std::stringstream text;
        // When no opener ran there is no file. The stream then yields nothing and the text stays
        // empty, as expected for a refused link.
        text << std::ifstream(record).rdbuf();
        EXPECT_EQ(text.str(), c.opened ? std::string(c.link) + "\n" : "");
    }
}

TEST_F(SettingsPopUpTest, TheGamesPopUpLinksAWebPage) {
    // Loaded without an override, so the address under test is the one in the template itself.
    SettingsPopUp& settings = LoadPopUp();
    EXPECT_TRUE(engine::Device::IsOpenableUrl(settings.PrivacyPolicyLink())) << settings.PrivacyPolicyLink();
}

}  // namespace
