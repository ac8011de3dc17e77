#pragma once
// The start screen of every level: shows the level number and lets the player open the
// settings and the skin shop before the first drag starts the run. When no level could
// be built it says so, with the reason, in a label over the screen.
#include <string>

#include "engine/core/ref.h"
#include "engine/data/type_description.h"
#include "engine/ui/label.h"
#include "game/flow/content_base.h"

class StartPanel : public ContentBase {
public:
    static constexpr const char* kBuildErrorName = "BuildError";  // the error label's object

    // Shows the panel, then writes "Level <n>" from the level being played; with no level
    // built, shows "No level could be built" and the reason instead of leaving an empty world.
    void Open() override;
    void PressSettingsButton();  // bound to the settings button: opens the settings pop-up
    void PressSkinButton();      // bound to the skins button: opens the skin shop

    // The text of the error label, or "" while none is shown.
    std::string ShownError() const;

    static void Describe(engine::Describer<StartPanel>& d) { d.Field("_levelText", &StartPanel::_levelText); }

private:
    void ShowBuildError(const std::string& reason);
    engine::Label* ErrorLabel();  // made on first use

    engine::Ref<engine::Label> _levelText;  // rich-text label for the level number
    engine::Ref<engine::Label> _errorLabel;
};
