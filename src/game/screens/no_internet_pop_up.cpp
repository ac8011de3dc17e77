/*
 * Freezes game time while the pop-up is open and restores it on closing. A try-again press checks
 * the connection: with one, the pop-up closes through the canvas controller, or directly when
 * there is no controller; without one, the button shakes around the rest position recorded at
 * creation.
 */
#include "game/screens/no_internet_pop_up.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/data/event_log.h"
#include "engine/tween/tween.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/internet_connection_controller.h"

void NoInternetPopUp::OnCreated() {
    if (engine::UiRect* button = _tryAgainButton.Get()) {
        // The layout is synced before the position is read, so that the laid-out place is what
        // gets remembered.
        button->SyncLayout();
        _tryAgainInitialLocalPos = button->GetTransform().LocalPosition();
    }
}

void NoInternetPopUp::Open() {
    ContentBase::Open();
    SetTimeScale(0.0f);
}

void NoInternetPopUp::Close() {
    ContentBase::Close();
    SetTimeScale(1.0f);
}

void NoInternetPopUp::PressTryAgain() {
    if (!InternetConnectionController::HasConnection()) {
        ShakeButton();
        return;
    }
    // Through the canvas controller, so the log records the closing like any other.
    if (CanvasController* canvas = CanvasController::Instance()) {
        canvas->ClosePopUp(PopUpType::NoInternet);
    } else {
        Close();
    }
}

void NoInternetPopUp::ShakeButton() {
    engine::UiRect* button = _tryAgainButton.Get();
    if (!button) return;
    engine::Transform& transform = button->GetTransform();
    engine::Tween::KillTweensOf(button->Object(), false);
    // Back to rest before each punch; otherwise pressing during a shake would start the next one
    // from a displaced position.
    transform.SetLocalPosition(_tryAgainInitialLocalPos);
    engine::Tween::PunchPosition(transform, kShakePunch, kShakeSeconds, kShakeVibration, 1.0f).SetRealTime();
}

void NoInternetPopUp::SetTimeScale(float scale) {
    // An unchanged scale is neither set nor logged, so the log holds only real changes.
    if (engine::Time::Scale() == scale) return;
    engine::Time::SetScale(scale);
    engine::EventLog::Write("time_scale", {{"value", scale}});
}
