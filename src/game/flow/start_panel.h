#pragma once
// The start screen of every level: shows the level number and lets the player open the
// settings and the skin shop before the first drag starts the run.
#include "engine/core/ref.h"
#include "engine/data/type_description.h"
#include "engine/ui/label.h"
#include "game/flow/content_base.h"

class StartPanel : public ContentBase {
public:
    // Shows the panel, then writes "Level <n>" from the stored level number.
    void Open() override;
    void PressSettingsButton();  // bound to the settings button: opens the settings pop-up
    void PressSkinButton();      // bound to the skins button: opens the skin shop

    static void Describe(engine::Describer<StartPanel>& d) { d.Field("_levelText", &StartPanel::_levelText); }

private:
    engine::Ref<engine::Label> _levelText;  // rich-text label for the level number
};
