#pragma once
// The settings pop-up: sound, music and haptic switches stored in the player's data,
// each showing its state by its button's picture, and a privacy button that shows the
// policy shipped with the game on a page of its own and opens its online copy.
// Responsible for: the switch faces on open, one click listener per switch while open,
// storing each toggle and making it take effect at once (SettingsSwitches), and telling the
// player on the page when the online copy could not be opened.
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_description.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/flow/content_base.h"

class SettingsPopUp : public ContentBase {
public:
    static void Describe(engine::Describer<SettingsPopUp>& d);

    void Open() override;   // shows each switch's stored state, wires the switches, then shows the pop-up
    void Close() override;  // unwires the switches, then hides the pop-up
    // Privacy-policy button: shows the privacy page with the shipped policy text, and opens
    // _privacyPolicyLink in the browser (http and https only, started without a shell; any
    // other address is refused with a message); the page says so when it could not be opened.
    void PressPrivacyPolicy();
    void PressPrivacyBack();  // the privacy page's back button: the switches again
    void PressCloseButton();  // close button: closes this pop-up through the canvas controller

    const std::string& PrivacyPolicyLink() const { return _privacyPolicyLink; }
    bool IsShowingPrivacyPage() const { return _privacyPage && _privacyPage->IsActiveSelf(); }
    std::string PrivacyStatus() const;  // what the page says about the online copy; "" when hidden
    engine::Button* SoundButton() const { return _soundButton.Get(); }
    engine::Button* MusicButton() const { return _musicButton.Get(); }
    engine::Button* HapticButton() const { return _hapticButton.Get(); }
    const std::shared_ptr<engine::Texture>& OpenBg() const { return _openBg; }
    const std::shared_ptr<engine::Texture>& CloseBg() const { return _closeBg; }

private:
    void AdjustButtons();
    void ToggleListeners(bool state);
    void OnSoundValueChanged();
    void OnMusicValueChanged();
    void OnHapticValueChanged();
    void ShowState(engine::Button* button, bool on) const;  // the switch's face: _openBg when on
    void ShowPrivacyPage(bool show);
    std::string PolicyText() const;  // the shipped file, or a line saying it could not be read
    void SetPrivacyStatus(const std::string& text);

    std::string _privacyPolicyLink;
    std::string _privacyPolicyFile = "Privacy/PrivacyPolicy.txt";  // under the assets folder
    engine::Ref<engine::SceneObject> _privacyPage;
    engine::Ref<engine::Label> _privacyText;
    engine::Ref<engine::Label> _privacyStatus;
    engine::Ref<engine::Button> _privacyBackButton;  // wired while the pop-up is open, as the switches
    engine::Ref<engine::Button> _soundButton;
    engine::Ref<engine::Button> _musicButton;
    engine::Ref<engine::Button> _hapticButton;
    std::shared_ptr<engine::Texture> _openBg;   // face of a switch that is on
    std::shared_ptr<engine::Texture> _closeBg;  // face of a switch that is off
};
