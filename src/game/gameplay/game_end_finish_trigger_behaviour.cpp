/*
 * Knows the ball by its SnowballMoveController, so other colliders leave the trigger armed, and
 * hands the first crossing to the finish area's controller, found among its parents at creation.
 */
#include "game/gameplay/game_end_finish_trigger_behaviour.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/gameplay/game_end_controller.h"
#include "game/gameplay/snowball_move_controller.h"

void GameEndFinishTriggerBehaviour::OnCreated() {
    _gameEndController = Object().FindInParents<GameEndController>();
}

void GameEndFinishTriggerBehaviour::OnTriggerEntered(engine::Collider& other) {
    if (_isTriggered || !other.Object().Get<SnowballMoveController>()) return;
    _isTriggered = true;
    if (_gameEndController) _gameEndController->FinishGame();
}
