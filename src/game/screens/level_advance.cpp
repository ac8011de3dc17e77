#include "game/screens/level_advance.h"

#include <limits>

#include "game/core/game_data.h"
#include "game/flow/game_controller.h"

void LevelAdvance::NextLevel() {
    const int level = GameData::Level();
    GameData::SetLevel(level == std::numeric_limits<int>::max() ? level : level + 1);
    if (GameController* controller = GameController::Instance()) controller->CreateCurrentLevel();
}
