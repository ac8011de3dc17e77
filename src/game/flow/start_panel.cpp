/*
 * Fills in the start screen each time it opens: the level number and, after a failed build, the
 * controller's reason. The error label is built from an embedded scene document on the first
 * failure, then kept by reference and switched on or off by later opens. The button handlers do
 * nothing when no CanvasController is registered.
 */
#include "game/flow/start_panel.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/data/scene_loader.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/game_controller.h"

namespace {

// Across the middle of the screen, over the level text and the buttons' row.
const char* const kErrorLabelDocument = R"({"objects": [{
    "name": "BuildError",
    "components": [
        {"type": "UiRect", "anchorMin": [0, 0.3], "anchorMax": [1, 0.7], "anchoredPosition": [0, 0],
         "sizeDelta": [-80, 0]},
        {"type": "Label", "fontSize": 48, "color": "#FF5A4A", "alignment": "Center", "wordWrap": true,
         "richText": false, "outlineColor": "#000000", "outlineWidth": 3}]}]})";

}  // namespace

void StartPanel::Open() {
    ContentBase::Open();
    const GameController* controller = GameController::Instance();
    // All three must hold: an existing level overrides any error text, and an empty reason leaves
    // nothing to show.
    const bool failed = controller && !controller->CurrentLevel() && !controller->BuildError().empty();
    if (failed) {
        ShowBuildError(controller->BuildError());
    } else if (engine::Label* error = _errorLabel.Get()) {
        // Uses the reference directly, not ErrorLabel(), so an open without a failure never builds
        // the label.
        error->Object().SetActive(false);
    }
    if (engine::Label* label = _levelText.Get()) {
        label->SetText("Level " + std::to_string(GameController::PlayedLevel()));
    }
}

void StartPanel::ShowBuildError(const std::string& reason) {
    engine::Label* label = ErrorLabel();
    if (!label) return;
    label->SetText("No level could be built\n" + reason);
    label->Object().SetActive(true);
}

engine::Label* StartPanel::ErrorLabel() {
    if (engine::Label* label = _errorLabel.Get()) return label;
    const auto objects = engine::SceneLoader::LoadDocument(
        GetWorld(), nlohmann::json::parse(kErrorLabelDocument), "StartPanel error label", &Object());
    // If the document yields no object the reference stays null: ShowBuildError then shows
    // nothing, and the next failure tries to build the label again.
    _errorLabel = objects.empty() ? nullptr : objects.front()->Get<engine::Label>();
    return _errorLabel.Get();
}

std::string StartPanel::ShownError() const {
    const engine::Label* label = _errorLabel.Get();
    // A hidden label keeps its last text, so the active check, which takes in its parents, decides
    // whether that text counts as shown.
    return label && label->Object().IsActiveInHierarchy() ? label->Text() : std::string();
}

void StartPanel::PressSettingsButton() {
    if (CanvasController* canvas = CanvasController::Instance()) canvas->OpenPopUp(PopUpType::Settings);
}

void StartPanel::PressSkinButton() {
    if (CanvasController* canvas = CanvasController::Instance()) canvas->OpenPopUp(PopUpType::Skins);
}
