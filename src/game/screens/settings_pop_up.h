#pragma once
// The settings pop-up: sound, music and haptic switches stored in the player's data,
// each showing its state by its button's picture, and a button that opens the
// privacy-policy page in the browser.
// Responsible for: the switch faces on open, one click listener per switch while open,
// storing each toggle and making it take effect at once (SettingsSwitches).
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/data/type_description.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "game/flow/content_base.h"

class SettingsPopUp : public ContentBase {
public:
    static void Describe(engine::Describer<SettingsPopUp>& d);

    void Open() override;   // shows each switch's stored state, wires the switches, then shows the pop-up
    void Close() override;  // unwires the switches, then hides the pop-up
    // Privacy-policy button: opens _privacyPolicyLink in the browser (http and https only,
    // started without a shell; any other address is refused with a message).
    void PressPrivacyPolicy();
    void PressCloseButton();  // close button: closes this pop-up through the canvas controller

    const std::string& PrivacyPolicyLink() const { return _privacyPolicyLink; }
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

    std::string _privacyPolicyLink;
    engine::Ref<engine::Button> _soundButton;
    engine::Ref<engine::Button> _musicButton;
    engine::Ref<engine::Button> _hapticButton;
    std::shared_ptr<engine::Texture> _openBg;   // face of a switch that is on
    std::shared_ptr<engine::Texture> _closeBg;  // face of a switch that is off
};
