#include "game/screens/pause_pop_up.h"

#include <string>

#include "engine/app/application.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/data/event_log.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/level_base.h"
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
    if (!pause->IsOpen()) pause->Open();
    return true;
}

void PausePopUp::OnCreated() {
    _levelCompletedHandle =
        LevelBase::LevelCompleted.Add([this](bool success) { OnLevelCompleted(success); });
}

void PausePopUp::OnDestroyed() {
    LevelBase::LevelCompleted.Remove(_levelCompletedHandle);
    _levelCompletedHandle = 0;
}

void PausePopUp::Open() {
    ContentBase::Open();
    SetTimeScale(0.0f);
    engine::EventLog::Write("popup_opened", {{"popup", std::string(kLogName)}});
}

void PausePopUp::Close() {
    const bool wasOpen = IsOpen();
    ContentBase::Close();
    // The no-internet pop-up keeps the game still until it closes itself.
    if (!NoInternetHoldsTime(GetWorld())) SetTimeScale(1.0f);
    if (wasOpen) engine::EventLog::Write("popup_closed", {{"popup", std::string(kLogName)}});
}

void PausePopUp::PressResumeButton() {
    if (IsOpen()) Close();
}

void PausePopUp::PressSettingsButton() {
    if (CanvasController* canvas = CanvasController::Instance()) canvas->OpenPopUp(PopUpType::Settings);
}

void PausePopUp::PressQuitButton() {
    engine::EventLog::Write("quit_pressed");
    engine::Application::RequestQuit();
}

void PausePopUp::OnLevelCompleted(bool /*success*/) {
    if (IsOpen()) Close();
}

void PausePopUp::SetTimeScale(float scale) {
    if (engine::Time::Scale() == scale) return;
    engine::Time::SetScale(scale);
    engine::EventLog::Write("time_scale", {{"value", scale}});
}
