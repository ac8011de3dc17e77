#include "game/flow/game_controller.h"

#include <algorithm>
#include <iostream>

#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/data/data_error.h"
#include "engine/data/event_log.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/collider.h"
#include "game/core/game_data.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/transition_controller.h"
#include "game/gameplay/game_end_controller.h"
#include "game/gameplay/snowball_move_controller.h"
#include "game/gameplay/tracks/track_skin_behaviour.h"
#include "game/gameplay/tracks/track_skin_behaviour_plane.h"
#include "game/tutorial/tutorial_controller.h"

namespace {

// A ground piece is the run's snow: solid ground the ball rolls and leaves tracks on, dressed
// in the shop's skin. A start pad and the finish area's floor hold no run, so a level whose
// pieces are all gone lets the ball fall forever once it leaves the pad.
bool IsGroundPiece(const engine::Collider& collider, int groundLayer) {
    const engine::SceneObject& piece = collider.Object();
    if (!collider.Enabled() || collider.IsTrigger() || piece.Layer() != groundLayer) return false;
    if (piece.FindInParents<GameEndController>()) return false;
    return piece.Get<TrackSkinBehaviourPlane>() || piece.Get<TrackSkinBehaviour>();
}

bool HasGroundPieceOnTheRun(const engine::SceneObject& root) {
    const int ground = engine::Layers::Index("Ground");
    const std::vector<engine::Collider*> colliders = root.FindAllInChildren<engine::Collider>();
    return std::any_of(colliders.begin(), colliders.end(), [ground](const engine::Collider* collider) {
        return IsGroundPiece(*collider, ground);
    });
}

}  // namespace

int GameController::PlayedLevel() {
    return std::max(1, GameData::Level());
}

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
    _buildError.clear();
    if (_levels.empty()) {
        FailBuild(Object().Path() + ": GameController._levels is empty; no level to build");
        return;
    }
    const int level = PlayedLevel();
    const int count = static_cast<int>(_levels.size());
    const int first = LevelIndex(level, count);
    std::string reasons;
    // A broken template must not end the game: the next names are tried in playing order.
    for (int offset = 0; offset < count; ++offset) {
        const std::string& name = _levels[static_cast<std::size_t>((first + offset) % count)];
        std::string reason;
        if (LevelBase* built = BuildLevel(name, reason)) {
            _currentLevel = built;
            engine::EventLog::Write("level_built", {{"level", level}, {"name", name}});
            return;
        }
        reasons += (reasons.empty() ? "" : "\n") + reason;
    }
    // Each reason is on stderr already; the screen gets them all under the summary.
    const std::string summary = "none of the " + std::to_string(count) + " level templates could be built";
    std::cerr << summary << "\n";
    FailBuild(summary + ":\n" + reasons, false);
}

void GameController::FailBuild(std::string reason, bool report) {
    if (report) std::cerr << reason << "\n";
    _buildError = std::move(reason);
    NoLevelBuilt.Raise(_buildError);
}

LevelBase* GameController::BuildLevel(const std::string& name, std::string& reason) {
    const std::string path = "Levels/Level_" + name;
    try {
        engine::SceneObject& root = engine::SceneLoader::Instantiate(GetWorld(), path);
        LevelBase* level = root.Get<LevelBase>();
        if (!level) {
            reason = path + ".json: the root object has no LevelBase component; skipping this level";
        } else if (root.FindInChildren<SnowballMoveController>(true) && !HasGroundPieceOnTheRun(root)) {
            reason = path + ".json: " + root.Path() +
                     ": the level has no ground piece (a solid Collider on the \"Ground\" layer with a "
                     "TrackSkinBehaviour or TrackSkinBehaviourPlane, outside the finish area); skipping this "
                     "level";
        } else {
            return level;
        }
        GetWorld().Destroy(root);
    } catch (const engine::DataError& e) {
        reason = "cannot build level \"" + name + "\": " + e.what();
    }
    std::cerr << reason << "\n";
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
