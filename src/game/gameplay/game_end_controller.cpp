/*
 * Runs the finish area: it starts the crowd, gives its people random places to run to and reports
 * the win to the level. The crowd is gathered once at creation, and each person calls back here
 * for every new target. Both the result check and the win go through the same level lookup, so
 * they concern the same level.
 */
#include "game/gameplay/game_end_controller.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "game/core/object_pool.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_base.h"
#include "game/gameplay/game_end_person_behaviour.h"

void GameEndController::Describe(engine::Describer<GameEndController>& d) {
    d.Field("_xMin", &GameEndController::_xMin)
        .Field("_xMax", &GameEndController::_xMax)
        .Field("_zMin", &GameEndController::_zMin)
        .Field("_zMax", &GameEndController::_zMax);
}

void GameEndController::OnCreated() {
    _gameEndPersonBehaviours = Object().FindAllInChildren<GameEndPersonBehaviour>(true);
}

void GameEndController::StartRunning() {
    // People live as long as the finish area; one removed by hand is skipped.
    for (GameEndPersonBehaviour* person : _gameEndPersonBehaviours) {
        if (person && !person->IsDestroyPending()) person->RunBabyRun();
    }
}

LevelBase* GameEndController::Level() const {
    if (LevelBase* own = Object().FindInParents<LevelBase>()) return own;
    const GameController* game = GameController::Instance();
    return game ? game->CurrentLevel() : nullptr;
}

bool GameEndController::IsLevelOver() const {
    const LevelBase* level = Level();
    return level && level->HasResult();
}

void GameEndController::FinishGame() {
    LevelBase* level = Level();
    // Checked before completing, so neither the result nor the win sound can come twice. With no
    // level at all the sound still plays.
    if (level && level->HasResult()) return;  // a lost level is not turned into a win
    if (level) level->CompleteLevel(true, 0.0f);
    if (ObjectPool* pool = ObjectPool::Instance())
        pool->Spawn<engine::SceneObject>(PoolObjectType::WinSound, GetTransform().Position());
}

glm::vec3 GameEndController::GetRandomPosition() {
    // Random::Range(min, max) wants min <= max; a rectangle entered backwards
    // still works.
    _cachedVector.x = engine::Random::Range(std::min(_xMin, _xMax), std::max(_xMin, _xMax));
    _cachedVector.z = engine::Random::Range(std::min(_zMin, _zMax), std::max(_zMin, _zMax));
    // The limits are local, so the rectangle moves and turns with the finish area.
    return GetTransform().TransformPoint({_cachedVector.x, 0.0f, _cachedVector.z});
}
