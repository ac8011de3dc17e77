// The click of the scene's buttons: given to every button once, heard for a press that
// began on a button that could be pressed, and kept when a screen rewires its listeners.
#include "game/screens/button_click_sound.h"

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_module.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_event_data.h"
#include "game/screens/settings_switches.h"
#include "game/screens/settings_test_world.h"

namespace {

using nlohmann::json;

class ButtonClickSoundTest : public SettingsTestWorld {
protected:
    void SetUp() override {
        SettingsTestWorld::SetUp();
        engine::RegisterAudioModule();
        engine::Audio::Install(*world, engine::AudioOutput::Headless);
    }
    void TearDown() override {
        engine::Audio::Shutdown();
        SettingsTestWorld::TearDown();
    }
    engine::SceneObject& Scene() {
        const json button = {{"type", "Button"}};
        const json document = {
            {"objects",
             {{{"name", "Canvas"},
               {"children",
                {{{"name", "Play"}, {"components", {button}}},
                 {{"name", "Locked"}, {"components", {{{"type", "Button"}, {"interactable", false}}}}},
                 {{"name", "Hidden"},
                  {"active", false},
                  {"children", {{{"name", "Shop"}, {"components", {button}}}}}},
                 {{"name", "Label"}}}}}}}};
        return *Load(document).front();
    }
    int Clicks() const {
        int clicks = 0;
        for (const json& r : Events("sound_played")) clicks += r["clip"] == "Sounds/Click.json";
        return clicks;
    }
    void Press(engine::SceneObject& object) {
        ButtonClickSound* sound = object.Get<ButtonClickSound>();
        ASSERT_NE(sound, nullptr) << object.Name();
        const engine::PointerEventData data{};
        sound->OnPointerDown(data);
        sound->OnPointerClick(data);
        Step();
    }
};

TEST_F(ButtonClickSoundTest, EveryButtonGetsOneClickSoundHiddenOnesToo) {
    engine::SceneObject& canvas = Scene();
    EXPECT_EQ(ButtonClickSound::AttachAll(canvas), 3);
    EXPECT_EQ(ButtonClickSound::AttachAll(canvas), 0);  // a second pass adds none
    EXPECT_EQ(Child(canvas, "Label").Get<ButtonClickSound>(), nullptr);
    EXPECT_EQ(Child(canvas, "Play").FindAllInChildren<ButtonClickSound>(true).size(), 1u);
}

TEST_F(ButtonClickSoundTest, OnlyAPressThatBeganOnAPressableButtonClicks) {
    engine::SceneObject& canvas = Scene();
    SettingsSwitches::Apply();  // at start-up: the scene's buttons get their click
    engine::SceneObject& play = Child(canvas, "Play");
    Press(play);
    EXPECT_EQ(Clicks(), 1);
    Press(Child(canvas, "Locked"));
    EXPECT_EQ(Clicks(), 1);
    // A release without a press on this button (the finger came down elsewhere) is silent.
    play.Get<ButtonClickSound>()->OnPointerClick(engine::PointerEventData{});
    Step();
    EXPECT_EQ(Clicks(), 1);
    // A screen that clears and rewires its listeners keeps the click.
    play.Get<engine::Button>()->ClearListeners();
    Press(play);
    EXPECT_EQ(Clicks(), 2);
}

}  // namespace
