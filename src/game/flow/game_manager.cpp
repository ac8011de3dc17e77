/*
 * Runs a fixed start-up sequence and writes preferences out when the application may be about to
 * go away. Each controller is fetched through its singleton slot, and a missing one is reported
 * while the later steps still run, so a partial scene starts as far as it can.
 */
#include "game/flow/game_manager.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/data_warnings.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tween.h"
#include "game/core/game_data.h"
#include "game/flow/game_controller.h"
#include "game/flow/internet_connection_controller.h"
#include "game/screens/settings_switches.h"

namespace {

constexpr int kTargetFrameRate = 60;
constexpr int kTweenCapacity = 400;
constexpr int kSequenceCapacity = 100;

void ReportMissing(const GameManager& manager, const char* controller) {
    engine::DataWarnings::ReportOn(
        manager.Object().Path(), "GameManager",
        std::string("the scene has no ") + controller + "; its part of start-up is skipped");
}

}  // namespace

void GameManager::InitializeGame() {
    engine::Time::SetTargetFrameRate(kTargetFrameRate);
    engine::Tween::SetCapacity(GetWorld(), kTweenCapacity, kSequenceCapacity);
    // Stored data goes ahead of the controllers: the connection watcher asks
    // GameData::NoAdsEnabled to decide whether to run at all.
    if (GameData* data = GameData::Instance()) {
        data->Initialize();
    } else {
        ReportMissing(*this, "GameData");
    }
    SettingsSwitches::Apply();  // the stored sound, music and haptic switches hold from the first frame
    if (GameController* controller = GameController::Instance()) {
        controller->Initialize();
    } else {
        ReportMissing(*this, "GameController");
    }
    if (InternetConnectionController* watcher = InternetConnectionController::Instance()) {
        watcher->Initialize();
    } else {
        ReportMissing(*this, "InternetConnectionController");
    }
}

void GameManager::OnAppPaused(bool /*paused*/) {
    // A mobile system may end a paused application without a quit call, so this can be the last
    // chance to write.
    engine::Prefs::Flush();
}

void GameManager::OnAppQuitting() {
    engine::Prefs::Flush();
}
