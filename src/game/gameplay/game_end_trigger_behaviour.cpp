#include "game/gameplay/game_end_trigger_behaviour.h"

#include "engine/core/scene_object.h"
#include "engine/data/event_log.h"
#include "engine/physics/collider.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/game_end_controller.h"

void GameEndTriggerBehaviour::OnCreated() {
    _gameEndController = Object().FindInParents<GameEndController>();
}

void GameEndTriggerBehaviour::OnTriggerEntered(engine::Collider& other) {
    if (_isTriggered) return;
    GameControl* ball = other.Object().Get<GameControl>();
    if (!ball) return;
    // A ball that has lost keeps rolling in; it must not start the finish (a later shrink would count as a
    // win).
    if (ball->HasLost() || (_gameEndController && _gameEndController->IsLevelOver())) return;
    ball->IsGameEndStarted = true;
    _isTriggered = true;
    // The size the ball brings to the crowd: what a balancing report sets beside the upgrades.
    engine::EventLog::Write("game_end_started", {{"scale", other.Object().GetTransform().LocalScale().x}});
    if (_gameEndController) _gameEndController->StartRunning();
}
