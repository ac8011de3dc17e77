#pragma once
// The level lifecycle: builds the level the stored level number selects, from its
// template and behind the fade, opens the start screen, and answers the end of a
// level with the win or lose screen.
// Responsible for: choosing the template ((level - 1) mod count), replacing the old
// level, and what happens when the list or a template is unusable.
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/data/type_description.h"
#include "game/flow/level_base.h"
#include "game/flow/singleton.h"

class GameController : public Singleton<GameController> {
public:
    // Subscribes to LevelCompleted and builds the current level; once, at start-up.
    void Initialize();
    // Rebuilds the level the stored level number selects behind the fade, then opens the
    // start panel (retry keeps the number, next level adds 1 first).
    void CreateCurrentLevel();
    LevelBase* CurrentLevel() const { return _currentLevel.Get(); }  // the level built last, or nullptr

    // Index into a list of `count` names for level number `level`: (level - 1) mod count,
    // with numbers below 1 playing as level 1. `count` must be positive.
    static int LevelIndex(int level, int count);

    static void Describe(engine::Describer<GameController>& d) {
        d.Field("_levels", &GameController::_levels);
    }

protected:
    void OnDestroyed() override;

private:
    void CreateLevel();
    // Instantiates "Levels/Level_<name>"; nullptr, with the reason on stderr, when it cannot.
    LevelBase* BuildLevel(const std::string& name);
    void OnLevelCompleted(bool success);

    std::vector<std::string> _levels;  // level names in playing order, set in the scene
    engine::Ref<LevelBase> _currentLevel;
    bool _subscribed = false;
};
