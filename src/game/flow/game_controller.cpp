#include "game/flow/game_controller.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <nlohmann/json.hpp>

#include "engine/app/application.h"
#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/data/data_error.h"
#include "engine/data/event_log.h"
#include "engine/data/resources.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "game/core/game_data.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/level_file_walk.h"
#include "game/flow/level_files.h"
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

std::string LevelPath(const std::string& name) {
    return "Levels/Level_" + name;
}

// The file a data error is about. Messages start with their file and nest when a template fails
// inside another ("Levels/Level_A.json: /Run/Piece: template: ...: Templates/Piece.json: line 1, ..."):
// the innermost file named is the one to fix.
std::string FileNamedBy(const std::string& message, const std::string& fallback) {
    const std::string marker = ".json: ";
    const std::string::size_type last = message.rfind(marker);
    if (last == std::string::npos) return fallback;
    const std::string::size_type end = last + marker.size() - 2;
    const std::string::size_type separator = message.rfind(": ", last);
    const std::string::size_type begin = separator == std::string::npos ? 0 : separator + 2;
    return message.substr(begin, end - begin);
}

// Over the top of the whole canvas, fades and pop-ups included, so it is seen on any screen; it
// takes no pointer input, so the running level stays playable under it.
const char* const kReloadErrorDocument = R"({"objects": [{
    "name": "ReloadError",
    "components": [
        {"type": "UiRect", "anchorMin": [0, 0.5], "anchorMax": [1, 0.78], "anchoredPosition": [0, 0],
         "sizeDelta": [-60, 0]},
        {"type": "Label", "fontSize": 40, "color": "#FF5A4A", "alignment": "Center", "wordWrap": true,
         "richText": false, "outlineColor": "#000000", "outlineWidth": 3}]}]})";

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
    if (engine::Application::Options().watch) WatchLevelFiles();
    CreateCurrentLevel();
}

void GameController::OnDestroyed() {
    // The event is static and outlives every scene; a dead listener must not stay on it.
    if (_subscribed) LevelBase::LevelCompleted.Remove(this, &GameController::OnLevelCompleted);
    _subscribed = false;
}

void GameController::CreateCurrentLevel() {
    if (!_levels.empty() && !_watching) StartRoutine(PreloadLevel(LevelPath(SelectedName())));
    engine::Ref<GameController> self(this);
    TransitionController* transition = TransitionController::Instance();
    if (!transition) {
        // A scene without the fade still gets its level.
        CreateLevel();
        if (CanvasController* canvas = CanvasController::Instance()) canvas->OpenPanel(PanelType::Start);
        return;
    }
    transition->PlayTransition([self] {
        if (!self) return;
        self->TearDownLevel();
        self->StartRoutine(self->BuildBehindTheFade());
    });
}

// Behind the opaque fade the old level goes in one frame and the new one is built in the next, so
// the two costs do not land in the same long frame.
engine::Routine GameController::BuildBehindTheFade() {
    co_await engine::NextFrame();
    CreateLevel();
    if (CanvasController* canvas = CanvasController::Instance()) canvas->OpenPanel(PanelType::Start);
}

// A few milliseconds of loading a frame while the fade covers the screen, so the build finds its
// templates parsed and its materials and textures loaded instead of reading them all in its own frame.
engine::Routine GameController::PreloadLevel(std::string levelPath) {
    LevelFileWalk walk(levelPath);
    while (!walk.Done()) {
        const auto frameStart = std::chrono::steady_clock::now();
        while (!walk.Done() && std::chrono::steady_clock::now() - frameStart < kPreloadPerFrame) {
            PreloadFile(walk.Step());
        }
        co_await engine::NextFrame();
    }
}

void GameController::PreloadFile(const std::string& file) {
    try {
        if (file.starts_with("Materials/") && file.ends_with(".json")) {
            engine::Material::Load(file.substr(0, file.size() - 5));
        } else if (file.ends_with(".png") || file.ends_with(".jpg")) {
            engine::Texture::Load(file);
        }
    } catch (const std::exception&) {
        // The build reports the file by object and field; loading it early changes nothing.
    }
}

void GameController::TearDownLevel() {
    if (LevelBase* old = _currentLevel.Get()) GetWorld().Destroy(old->Object());
    _currentLevel = nullptr;
}

void GameController::CreateLevel() {
    TearDownLevel();
    _currentLevelName.clear();
    _buildError.clear();
    _reloadError.clear();  // a fresh build replaces whatever the last reload said
    HideReloadError();
    if (_levels.empty()) {
        FailBuild(Object().Path() + ": GameController._levels is empty; no level to build");
        return;
    }
    if (_watching) {
        // An edit not yet polled must not be built from the cache and then stamped as seen.
        if (_levelFiles.AnyChanged()) engine::Resources::ClearCache();
        RefreshWatchedFiles();  // stamped before the build reads them, so no edit slips between
    }
    const int level = PlayedLevel();
    const int count = static_cast<int>(_levels.size());
    const int first = LevelIndex(level, count);
    std::string reasons;
    // A broken template must not end the game: the next names are tried in playing order.
    for (int offset = 0; offset < count; ++offset) {
        const std::string& name = _levels[static_cast<std::size_t>((first + offset) % count)];
        BuildFailure failure;
        if (LevelBase* built = BuildLevel(name, failure)) {
            _currentLevel = built;
            _currentLevelName = name;
            engine::EventLog::Write("level_built", {{"level", level}, {"name", name}});
            if (_watching && offset > 0) RefreshWatchedFiles();  // the stand-in's files count too
            return;
        }
        reasons += (reasons.empty() ? "" : "\n") + failure.reason;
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

LevelBase* GameController::BuildLevel(const std::string& name, BuildFailure& failure) {
    const std::string path = LevelPath(name);
    std::string& reason = failure.reason;
    failure.file = path + ".json";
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
        failure.file = FileNamedBy(e.what(), failure.file);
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

// ---- Live reload ----

void GameController::WatchLevelFiles() {
    if (_watching) return;
    _watching = true;
    RefreshWatchedFiles();
    StartRoutine(WatchRoutine());
}

std::vector<std::string> GameController::WatchedFiles() const {
    std::vector<std::string> files;
    const std::filesystem::path& root = engine::Resources::Root();
    for (const std::filesystem::path& file : _levelFiles.Files()) {
        files.push_back(file.lexically_relative(root).generic_string());
    }
    return files;
}

std::string GameController::SelectedName() const {
    if (_levels.empty()) return {};
    return _levels[static_cast<std::size_t>(LevelIndex(PlayedLevel(), static_cast<int>(_levels.size())))];
}

void GameController::RefreshWatchedFiles() {
    std::vector<std::filesystem::path> files;
    for (const std::string& name : {SelectedName(), _currentLevelName}) {
        if (name.empty()) continue;
        for (const std::string& file : LevelFiles::ReadBy(LevelPath(name))) {
            try {
                files.push_back(engine::Resources::Resolve(file));
            } catch (const engine::DataError&) {
                // A name that leads outside the assets folder is the build's to report.
            }
        }
    }
    _levelFiles.Watch(std::move(files));
}

engine::Routine GameController::WatchRoutine() {
    // Real time: a pop-up that freezes the game must not freeze the designer's edits.
    while (_watching) {
        co_await engine::WaitRealSeconds(kWatchPollSeconds);
        PollLevelFiles();
    }
}

void GameController::PollLevelFiles() {
    const std::vector<std::filesystem::path> changed = _levelFiles.Poll();
    if (changed.empty()) return;
    const std::filesystem::path& root = engine::Resources::Root();
    for (const std::filesystem::path& file : changed) {
        std::cerr << file.lexically_relative(root).generic_string() << " changed; rebuilding the level\n";
    }
    ReloadLevel();
}

void GameController::ReloadLevel() {
    const std::string name = SelectedName();
    if (name.empty()) return;
    // Every file is read afresh; what the running scene holds stays alive with it.
    engine::Resources::ClearCache();
    RefreshWatchedFiles();
    BuildFailure failure;
    LevelBase* built = BuildLevel(name, failure);
    if (!built) {
        _reloadError = failure.reason;
        engine::EventLog::Write("level_reload_failed", {{"file", failure.file}, {"error", failure.reason}});
        if (_currentLevel) {
            ShowReloadError(failure.reason);
            return;
        }
        // Nothing runs yet: the start screen's own error says why, so it gets the new reason.
        _buildError = failure.reason;
        if (CanvasController* canvas = CanvasController::Instance()) canvas->OpenPanel(PanelType::Start);
        return;
    }
    if (LevelBase* old = _currentLevel.Get()) {
        // Hidden now, gone at the end of the frame: the frame drawn next shows only the new level.
        old->Object().SetActive(false);
        GetWorld().Destroy(old->Object());
    }
    _currentLevel = built;
    _currentLevelName = name;
    _buildError.clear();
    _reloadError.clear();
    HideReloadError();
    engine::EventLog::Write("level_reloaded", {{"level", PlayedLevel()}, {"name", name}});
    if (CanvasController* canvas = CanvasController::Instance()) canvas->OpenPanel(PanelType::Start);
}

void GameController::ShowReloadError(const std::string& reason) {
    engine::Label* label = _reloadErrorLabel.Get();
    if (!label) {
        CanvasController* canvas = CanvasController::Instance();
        if (!canvas) return;  // no screen to show it on: stderr and the log have it
        const auto objects =
            engine::SceneLoader::LoadDocument(GetWorld(), nlohmann::json::parse(kReloadErrorDocument),
                                              "GameController reload error", &canvas->Object());
        _reloadErrorLabel = objects.empty() ? nullptr : objects.front()->Get<engine::Label>();
        label = _reloadErrorLabel.Get();
        if (!label) return;
    }
    label->SetText("Not rebuilt, still playing the last good level:\n" + reason);
    label->Object().SetActive(true);
}

void GameController::HideReloadError() {
    if (engine::Label* label = _reloadErrorLabel.Get()) label->Object().SetActive(false);
}
