#pragma once
// The level lifecycle: builds the level the stored level number selects, from its
// template and behind the fade, opens the start screen, and answers the end of a
// level with the win or lose screen.
// Responsible for: choosing the template ((level - 1) mod count), replacing the old
// level, and what happens when the list or a template is
// unusable (the next one is tried; with none left the reason is kept for the start screen).
// Under --watch it also rebuilds the level in place when a file its build read changes on disk,
// and keeps the last good level (showing the error) when the changed files do not build.
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/data/file_watcher.h"
#include "engine/data/type_description.h"
#include "engine/ui/label.h"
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

    // Starts watching the current level's files (the run's --watch calls it from Initialize): every
    // kWatchPollSeconds of real time, a settled change to a file the level's build read rebuilds that
    // level at once, without the fade, and opens the start panel; the stored data is left alone. A
    // rebuild that fails keeps the running level and shows the reason over the screen (with no level
    // running, the start screen's error shows the new reason). Idempotent.
    void WatchLevelFiles();
    bool IsWatchingLevelFiles() const { return _watching; }
    // The files watched now, relative to the assets folder (empty while not watching).
    std::vector<std::string> WatchedFiles() const;
    // Why the last rebuild after a change failed, "" once one succeeds: the text shown on screen.
    const std::string& ReloadError() const { return _reloadError; }

    static constexpr float kWatchPollSeconds = 0.25f;               // a change is acted on within two polls
    static constexpr const char* kReloadErrorName = "ReloadError";  // the on-screen error's object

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
    struct BuildFailure {
        std::string reason;  // the whole message, as on stderr
        std::string file;    // the file it is about, relative to the assets folder
    };

    void CreateLevel();
    // Destroys the level built last at the end of the frame; nothing without one.
    void TearDownLevel();
    // Next frame: builds the level and opens the start panel.
    engine::Routine BuildBehindTheFade();
    // Loads the files the level at `levelPath` reads into the resource cache, kPreloadPerFrame of
    // real time a frame.
    engine::Routine PreloadLevel(std::string levelPath);
    static void PreloadFile(const std::string& file);  // a material or texture; other files are parsed
    static constexpr std::chrono::milliseconds kPreloadPerFrame{6};
    // Instantiates "Levels/Level_<name>"; nullptr, with the reason on stderr and in
    // `failure`, when it cannot.
    LevelBase* BuildLevel(const std::string& name, BuildFailure& failure);
    // The name the stored level number selects; "" with no names.
    std::string SelectedName() const;
    // Points the watcher at the files of the selected level and of the running one.
    void RefreshWatchedFiles();
    engine::Routine WatchRoutine();
    void PollLevelFiles();
    // Rebuilds the selected level from the files as they are now; on failure keeps the running one.
    void ReloadLevel();
    void ShowReloadError(const std::string& reason);
    void HideReloadError();
    // Keeps `reason` for the start screen and raises NoLevelBuilt; `report`: also on stderr.
    void FailBuild(std::string reason, bool report = true);
    void OnLevelCompleted(bool success);

    std::vector<std::string> _levels;  // level names in playing order, set in the scene
    engine::Ref<LevelBase> _currentLevel;
    std::string _currentLevelName;  // the name _currentLevel was built from
    std::string _buildError;
    bool _subscribed = false;
    bool _watching = false;
    engine::FileWatcher _levelFiles;
    std::string _reloadError;
    engine::Ref<engine::Label> _reloadErrorLabel;
};
