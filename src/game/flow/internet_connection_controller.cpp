/*
 * Repeats a sleep and a network query, and asks CanvasController for the no-internet pop-up when
 * the answer is offline. The query goes through a replaceable source held in one static function
 * object, with the device as fallback.
 */
#include "game/flow/internet_connection_controller.h"

#include "game/core/game_config.h"
#include "game/core/game_data.h"
#include "game/flow/canvas_controller.h"

namespace {

// The function-local static is built on first use, so a source can be set before any controller
// exists.
std::function<engine::NetworkReachability()>& ReachabilitySource() {
    static std::function<engine::NetworkReachability()> source;
    return source;
}

}  // namespace

void InternetConnectionController::SetReachabilitySourceForTesting(
    std::function<engine::NetworkReachability()> source) {
    ReachabilitySource() = std::move(source);
}

void InternetConnectionController::Initialize() {
    // Once the routine's loop has ended, only another Initialize starts it again.
    StartRoutine(CheckConnectionRoutine());
}

bool InternetConnectionController::HasConnection() {
    const auto& source = ReachabilitySource();
    const engine::NetworkReachability reachability = source ? source() : engine::Device::Reachability();
    return reachability != engine::NetworkReachability::NotReachable;
}

bool InternetConnectionController::ShouldWatch() {
    const GameConfig* config = GameConfig::Instance();
    // A missing config counts as the switch being off, so nothing is watched.
    return config && config->InternetCheckerAvailable() && !GameData::NoAdsEnabled();
}

engine::Routine InternetConnectionController::CheckConnectionRoutine() {
    // Both switches are read before every wait, so turning one off ends the watch.
    while (ShouldWatch()) {
        co_await engine::WaitSeconds(_checkDelay);
        if (HasConnection()) continue;
        if (CanvasController* canvas = CanvasController::Instance()) canvas->OpenPopUp(PopUpType::NoInternet);
    }
}
