#pragma once
// The level lifecycle: builds the level the stored level number selects, from its
// template and behind the fade, opens the start screen, and answers the end of a
// level with the win or lose screen.
// Responsible for: choosing the template ((level - 1) mod count), replacing the old
// level, and what happens when the list or a template is
// unusable (the next one is tried; with none left the reason is kept for the start screen).
#include <string>
#include <vector>

#include "engine/core/event.h"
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
    // Why the last build found no usable level ("" after a successful build): what the start
    // screen shows under "No level could be built".
    const std::string& BuildError() const { return _buildError; }

    // Raised with the reason when a build finds no usable level (an autoplay run ends on it).
    static inline engine::Event<const std::string&> NoLevelBuilt;

    // The level number being played: the stored one, with numbers below 1 playing as level 1.
    // Reading it never rewrites the store.
    static int PlayedLevel();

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
    // Instantiates "Levels/Level_<name>"; nullptr, with the reason on stderr and in
    // `reason`, when it cannot.
    LevelBase* BuildLevel(const std::string& name, std::string& reason);
    // Keeps `reason` for the start screen and raises NoLevelBuilt; `report`: also on stderr.
    void FailBuild(std::string reason, bool report = true);
    void OnLevelCompleted(bool success);

    std::vector<std::string> _levels;  // level names in playing order, set in the scene
    engine::Ref<LevelBase> _currentLevel;
    std::string _buildError;
    bool _subscribed = false;
};
