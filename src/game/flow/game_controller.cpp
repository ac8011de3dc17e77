#include "game/flow/game_controller.h"

#include <iostream>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/data/data_error.h"
#include "engine/data/event_log.h"
#include "engine/data/scene_loader.h"
#include "game/core/game_data.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/transition_controller.h"
#include "game/tutorial/tutorial_controller.h"

int GameController::LevelIndex(int level, int count) {
    const long long number = level < 1 ? 1 : level;  // long: level - 1 never overflows
    return static_cast<int>((number - 1) % count);
}

void GameController::Initialize() {
    if (!_subscribed) {
        LevelBase::LevelCompleted.Add(this, &GameController::OnLevelCompleted);
        _subscribed = true;
    }
    CreateCurrentLevel();
}

void GameController::OnDestroyed() {
    // The event is static and outlives every scene; a dead listener must not stay on it.
    if (_subscribed) LevelBase::LevelCompleted.Remove(this, &GameController::OnLevelCompleted);
    _subscribed = false;
}

void GameController::CreateCurrentLevel() {
    engine::Ref<GameController> self(this);
    auto build = [self] {
        if (!self) return;
        self->CreateLevel();
        if (CanvasController* canvas = CanvasController::Instance()) canvas->OpenPanel(PanelType::Start);
    };
    if (TransitionController* transition = TransitionController::Instance()) {
        transition->PlayTransition(build);
    } else {
        build();  // a scene without the fade still gets its level
    }
}

void GameController::CreateLevel() {
    if (LevelBase* old = _currentLevel.Get()) GetWorld().Destroy(old->Object());
    _currentLevel = nullptr;
    if (_levels.empty()) {
        std::cerr << Object().Path() << ": GameController._levels is empty; no level to build\n";
        return;
    }
    const int level = GameData::Level();
    const int count = static_cast<int>(_levels.size());
    const int first = LevelIndex(level, count);
    // A broken template must not end the game: the next names are tried in playing order.
    for (int offset = 0; offset < count; ++offset) {
        const std::string& name = _levels[static_cast<std::size_t>((first + offset) % count)];
        if (LevelBase* built = BuildLevel(name)) {
            _currentLevel = built;
            engine::EventLog::Write("level_built", {{"level", level}, {"name", name}});
            return;
        }
    }
    std::cerr << Object().Path() << ": none of the " << count << " level templates could be built\n";
}

LevelBase* GameController::BuildLevel(const std::string& name) {
    const std::string path = "Levels/Level_" + name;
    try {
        engine::SceneObject& root = engine::SceneLoader::Instantiate(GetWorld(), path);
        if (LevelBase* level = root.Get<LevelBase>()) return level;
        std::cerr << path << ".json: the root object has no LevelBase component; skipping this level\n";
        GetWorld().Destroy(root);
    } catch (const engine::DataError& e) {
        std::cerr << "cannot build level \"" << name << "\": " << e.what() << "\n";
    }
    return nullptr;
}

void GameController::OnLevelCompleted(bool success) {
    // No hint may survive into the result screens.
    if (TutorialController* tutorials = TutorialController::Instance()) tutorials->Stop();
    CanvasController* canvas = CanvasController::Instance();
    if (!canvas) return;
    canvas->CloseAllPopUps();
    canvas->OpenPanel(success ? PanelType::Win : PanelType::Lose);
}
