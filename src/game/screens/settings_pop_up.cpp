/*
 * Drives the settings pop-up, with the stored game data as the source of truth and the button
 * pictures as its reflection. Opening resets the privacy page, draws the stored states, attaches
 * listeners and then shows the pop-up; closing detaches them before hiding it. Each toggle stores
 * the inverted value, redraws, applies, logs and saves. The privacy page lies inside the same
 * pop-up and has its own status line.
 */
#include "game/screens/settings_pop_up.h"

#include <iostream>

#include "engine/core/scene_object.h"
#include "engine/data/data_error.h"
#include "engine/data/event_log.h"
#include "engine/data/resources.h"
#include "engine/device/device.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/image.h"
#include "game/core/game_data.h"
#include "game/flow/canvas_controller.h"
#include "game/screens/settings_switches.h"

// The strings are the field names used in scene data, so they have to stay in step with it.
void SettingsPopUp::Describe(engine::Describer<SettingsPopUp>& d) {
    d.Field("_privacyPolicyLink", &SettingsPopUp::_privacyPolicyLink)
        .Field("_privacyPolicyFile", &SettingsPopUp::_privacyPolicyFile)
        .Field("_privacyPage", &SettingsPopUp::_privacyPage)
        .Field("_privacyText", &SettingsPopUp::_privacyText)
        .Field("_privacyStatus", &SettingsPopUp::_privacyStatus)
        .Field("_privacyBackButton", &SettingsPopUp::_privacyBackButton)
        .Field("_soundButton", &SettingsPopUp::_soundButton)
        .Field("_musicButton", &SettingsPopUp::_musicButton)
        .Field("_hapticButton", &SettingsPopUp::_hapticButton)
        .Field("_openBg", &SettingsPopUp::_openBg)
        .Field("_closeBg", &SettingsPopUp::_closeBg);
}

void SettingsPopUp::Open() {
    // The pop-up may have been closed with the policy page showing, so each opening starts at the
    // switches.
    ShowPrivacyPage(false);
    AdjustButtons();
    ToggleListeners(true);
    ContentBase::Open();
}

void SettingsPopUp::Close() {
    ShowPrivacyPage(false);
    ToggleListeners(false);
    ContentBase::Close();
}

// The policy is shown from the game's own files, so it reads the same offline; a link that
// would not open used to leave the player looking at an unchanged screen.
void SettingsPopUp::PressPrivacyPolicy() {
    // The text is filled in before the page appears and before the browser is tried, so the policy
    // can be read whatever the link does.
    if (_privacyText) _privacyText->SetText(PolicyText());
    ShowPrivacyPage(true);
    if (engine::Device::OpenUrl(_privacyPolicyLink)) {
        SetPrivacyStatus("The online copy opened in your browser.");
    } else {
        SetPrivacyStatus("This device could not open the online copy (" + _privacyPolicyLink +
                         "). The whole policy is on this page.");
    }
    // Logged last because the status is read back from the page: it would be empty before the page
    // is shown and the message set.
    engine::EventLog::Write("privacy_shown", {{"status", PrivacyStatus()}});
}

void SettingsPopUp::PressPrivacyBack() {
    ShowPrivacyPage(false);
}

std::string SettingsPopUp::PolicyText() const {
    try {
        return engine::Resources::ReadText(_privacyPolicyFile);
    } catch (const engine::DataError& error) {
        // The component's path and field name go to the error stream to point at the scene entry
        // to check, while the player gets a readable sentence instead of an exception.
        std::cerr << Object().Path() << ": SettingsPopUp._privacyPolicyFile: " << error.what() << "\n";
        return "The privacy policy (" + _privacyPolicyFile + ") could not be read.";
    }
}

void SettingsPopUp::ShowPrivacyPage(bool show) {
    if (_privacyPage) _privacyPage->SetActive(show);
    // Hiding also clears the message, so an old result does not reappear at the next visit.
    if (!show) SetPrivacyStatus("");
}

void SettingsPopUp::SetPrivacyStatus(const std::string& text) {
    if (_privacyStatus) _privacyStatus->SetText(text);
}

std::string SettingsPopUp::PrivacyStatus() const {
    // A missing page or label gives an empty string, the same as a hidden page.
    return IsShowingPrivacyPage() && _privacyStatus ? _privacyStatus->Text() : std::string();
}

void SettingsPopUp::PressCloseButton() {
    // The controller route is preferred; closing directly is the fallback for a scene without one.
    if (CanvasController* canvas = CanvasController::Instance()) {
        canvas->ClosePopUp(PopUpType::Settings);
    } else {
        Close();
    }
}

void SettingsPopUp::AdjustButtons() {
    ShowState(_soundButton.Get(), GameData::Sound());
    ShowState(_musicButton.Get(), GameData::Music());
    ShowState(_hapticButton.Get(), GameData::Haptic());
}

// Listeners are added without clearing earlier ones, so each attach needs a detach before the
// next. Two on one switch would toggle it twice per click and leave it as it was.
void SettingsPopUp::ToggleListeners(bool state) {
    engine::Button* buttons[] = {_soundButton.Get(), _musicButton.Get(), _hapticButton.Get(),
                                 _privacyBackButton.Get()};
    if (!state) {
        for (engine::Button* button : buttons) {
            // Clears the button's whole listener list, so a listener attached by other code would
            // go too.
            if (button) button->ClearListeners();
        }
        return;
    }
    engine::Ref<SettingsPopUp> self(this);
    auto listen = [&self](engine::Button* button, void (SettingsPopUp::*handler)()) {
        if (!button) return;
        // The inner lambda copies the handle and the method pointer, because it outlives this
        // call; the outer one may use a reference, as it runs only here.
        button->AddListener([self, handler] {
            if (SettingsPopUp* popUp = self.Get()) (popUp->*handler)();
        });
    };
    // The indices follow the order of the array above, so the two must change together.
    listen(buttons[0], &SettingsPopUp::OnSoundValueChanged);
    listen(buttons[1], &SettingsPopUp::OnMusicValueChanged);
    listen(buttons[2], &SettingsPopUp::OnHapticValueChanged);
    listen(buttons[3], &SettingsPopUp::PressPrivacyBack);
}

void SettingsPopUp::OnSoundValueChanged() {
    // The new value comes from the store, not from the picture: stored on becomes off, and the
    // picture follows.
    const bool value = !GameData::Sound();
    GameData::SetSound(value);
    ShowState(_soundButton.Get(), value);
    SettingsSwitches::Apply();
    SettingsSwitches::LogChange("Sound", value);
    engine::Prefs::Flush();  // a switch the player turned off stays off after a crash
}

void SettingsPopUp::OnMusicValueChanged() {
    const bool value = !GameData::Music();
    GameData::SetMusic(value);
    ShowState(_musicButton.Get(), value);
    // Applied after the store is updated, since the call takes no value and so cannot be told the
    // new one.
    SettingsSwitches::Apply();
    SettingsSwitches::LogChange("Music", value);
    engine::Prefs::Flush();
}

void SettingsPopUp::OnHapticValueChanged() {
    const bool value = !GameData::Haptic();
    GameData::SetHaptic(value);
    ShowState(_hapticButton.Get(), value);
    SettingsSwitches::Apply();
    SettingsSwitches::LogChange("Haptic", value);
    // Saved at once, as for the other two switches, instead of waiting for the pop-up to close.
    engine::Prefs::Flush();
}

void SettingsPopUp::ShowState(engine::Button* button, bool on) const {
    if (!button) return;
    // A button without an image keeps working as a switch; it just shows no state.
    if (engine::Image* image = button->Get<engine::Image>()) image->SetTexture(on ? _openBg : _closeBg);
}
