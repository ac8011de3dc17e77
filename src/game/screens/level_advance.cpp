#include "game/screens/level_advance.h"

#include <iostream>
#include <limits>

#include "engine/prefs/prefs.h"
#include "game/core/game_data.h"
#include "game/flow/game_controller.h"

void LevelAdvance::NextLevel() {
    const int level = GameController::PlayedLevel();
    GameData::SetLevel(level == std::numeric_limits<int>::max() ? level : level + 1);
    // The win's coins have all landed by now: one save keeps the level and its reward together.
    engine::Prefs::Flush();
    GameController* controller = GameController::Instance();
    if (!controller) {
        std::cerr << "the scene has no GameController; level " << GameData::Level()
                  << " is stored but not built\n";
        return;
    }
    controller->CreateCurrentLevel();
}
