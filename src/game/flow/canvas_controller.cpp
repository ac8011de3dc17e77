/*
 * Maps panel and pop-up types to the scene's screens and switches them by calling their virtual
 * Open and Close. Awake reports each gap in the two maps once; later requests look the screen up
 * again, and a missing one is reported and skipped. Successful opens go to the event log, as do
 * closes of pop-ups that were open; closing a panel is not logged.
 */
#include "game/flow/canvas_controller.h"

#include <iostream>
#include <string>

#include "engine/core/scene_object.h"
#include "engine/data/event_log.h"

namespace {

// An incomplete scene is the designer's to fix: say which screen is missing and go on.
void ReportMissing(const CanvasController& controller, const char* map, std::string_view name) {
    std::cerr << controller.Object().Path() << ": CanvasController." << map << " has no screen for \"" << name
              << "\"\n";
}

}  // namespace

void CanvasController::OnAwake() {
    for (PanelType type : kAllPanelTypes) {
        const auto it = _panels.find(type);
        // A key can be present with an empty reference, so both cases count as missing.
        if (it == _panels.end() || !it->second) ReportMissing(*this, "_panels", PanelTypeName(type));
    }
    for (PopUpType type : kAllPopUpTypes) {
        const auto it = _popUps.find(type);
        if (it == _popUps.end() || !it->second) ReportMissing(*this, "_popUps", PopUpTypeName(type));
    }
}

ContentBase* CanvasController::PanelOf(PanelType type) {
    const auto it = _panels.find(type);
    return it == _panels.end() ? nullptr : it->second.Get();
}

ContentBase* CanvasController::PopUpOf(PopUpType type) {
    const auto it = _popUps.find(type);
    return it == _popUps.end() ? nullptr : it->second.Get();
}

void CanvasController::OpenPanel(PanelType panelType) {
    // Closing comes first so that reopening the same panel ends with it shown: Game to Game runs
    // Close, then Open. The reverse order would leave it hidden.
    if (ContentBase* current = PanelOf(_currentPanel)) current->Close();
    // Set before the lookup, so CurrentPanel() returns the requested type even when its screen is
    // missing; the old panel is closed by then.
    _currentPanel = panelType;
    ContentBase* next = PanelOf(panelType);
    if (!next) {
        ReportMissing(*this, "_panels", PanelTypeName(panelType));
        return;
    }
    next->Open();
    engine::EventLog::Write("panel_opened", {{"panel", std::string(PanelTypeName(panelType))}});
}

void CanvasController::OpenPopUp(PopUpType popUpType) {
    ContentBase* popUp = PopUpOf(popUpType);
    if (!popUp) {
        ReportMissing(*this, "_popUps", PopUpTypeName(popUpType));
        return;
    }
    popUp->Open();
    engine::EventLog::Write("popup_opened", {{"popup", std::string(PopUpTypeName(popUpType))}});
}

void CanvasController::ClosePopUp(PopUpType popUpType) {
    ContentBase* popUp = PopUpOf(popUpType);
    if (!popUp) {
        ReportMissing(*this, "_popUps", PopUpTypeName(popUpType));
        return;
    }
    // Must be read before Close, which by default clears the flag that IsOpen reads.
    const bool wasOpen = popUp->IsOpen();
    popUp->Close();
    // Closing a closed pop-up still runs its Close, but the log records real changes only.
    if (wasOpen) engine::EventLog::Write("popup_closed", {{"popup", std::string(PopUpTypeName(popUpType))}});
}

void CanvasController::CloseAllPopUps() {
    for (PopUpType type : kAllPopUpTypes) {
        // Missing pop-ups are skipped here because ClosePopUp would report them again on every
        // call.
        if (type == PopUpType::NoInternet || !PopUpOf(type)) continue;
        ClosePopUp(type);
    }
}
