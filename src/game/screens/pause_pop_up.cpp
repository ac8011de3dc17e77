/*
 * Stops and resumes a run by setting the global time scale to 0 and 1. Opening and closing are
 * requested from the canvas controller, while Open and Close change the time scale after the base
 * class has done its part. The scale is shared with the no-internet pop-up, so closing checks that
 * one before time may run.
 */
#include "game/screens/pause_pop_up.h"

#include <string>

#include "engine/app/application.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/event_log.h"
#include "game/flow/canvas_controller.h"
#include "game/screens/no_internet_pop_up.h"

namespace {

bool NoInternetHoldsTime(const engine::World& world) {
    const NoInternetPopUp* noInternet = world.FindFirst<NoInternetPopUp>(true);
    return noInternet && noInternet->IsOpen();
}

}  // namespace

bool PausePopUp::OpenPause(engine::World& world) {
    PausePopUp* pause = world.FindFirst<PausePopUp>(true);
    if (!pause) return false;
    // Already open counts as success, and no second open request is sent.
    if (pause->IsOpen()) return true;
    CanvasController* canvas = CanvasController::Instance();
    if (!canvas) return false;
    canvas->OpenPopUp(PopUpType::Pause);
    // Reports the actual state after the request, so an opening that did not happen yields false.
    return pause->IsOpen();
}

void PausePopUp::Open() {
    ContentBase::Open();
    SetTimeScale(0.0f);
}

void PausePopUp::Close() {
    ContentBase::Close();
    // The no-internet pop-up keeps the game still until it closes itself.
    if (!NoInternetHoldsTime(GetWorld())) SetTimeScale(1.0f);
}

void PausePopUp::PressResumeButton() {
    // A press that arrives when the pop-up is already closed sends no close request.
    if (!IsOpen()) return;
    if (CanvasController* canvas = CanvasController::Instance()) canvas->ClosePopUp(PopUpType::Pause);
}

void PausePopUp::PressSettingsButton() {
    if (CanvasController* canvas = CanvasController::Instance()) canvas->OpenPopUp(PopUpType::Settings);
}

void PausePopUp::PressQuitButton() {
    engine::EventLog::Write("quit_pressed");
    engine::Application::RequestQuit();
}

void PausePopUp::SetTimeScale(float scale) {
    if (engine::Time::Scale() == scale) return;
    engine::Time::SetScale(scale);
    engine::EventLog::Write("time_scale", {{"value", scale}});
}
