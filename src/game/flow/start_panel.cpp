#include "game/flow/start_panel.h"

#include <string>

#include "game/core/game_data.h"
#include "game/flow/canvas_controller.h"

void StartPanel::Open() {
    ContentBase::Open();
    if (engine::Label* label = _levelText.Get()) label->SetText("Level " + std::to_string(GameData::Level()));
}

void StartPanel::PressSettingsButton() {
    if (CanvasController* canvas = CanvasController::Instance()) canvas->OpenPopUp(PopUpType::Settings);
}

void StartPanel::PressSkinButton() {
    if (CanvasController* canvas = CanvasController::Instance()) canvas->OpenPopUp(PopUpType::Skins);
}
