#include "game/autoplay/autoplay_launcher.h"

#include "engine/app/application.h"
#include "engine/core/world.h"
#include "game/autoplay/autoplay.h"
#include "game/autoplay/bot_skill.h"
#include "game/flow/game_controller.h"

void AutoplayLauncher::OnStarted() {
    const engine::AppOptions& options = engine::Application::Options();
    if (!options.autoplay) return;
    GameController::NoLevelBuilt.Add(this, &AutoplayLauncher::OnNoLevelBuilt);
    _listening = true;
    // A scene without the fade builds its level during start-up, before this runs.
    const GameController* controller = GameController::Instance();
    if (controller && !controller->CurrentLevel() && !controller->BuildError().empty()) {
        OnNoLevelBuilt(controller->BuildError());
        return;
    }
    // The command line accepts only the names BotSkill knows; an unknown one would be a
    // mismatch between the two lists, so it fails the run rather than play another skill.
    const std::optional<BotSkill> skill = BotSkill::Named(options.botSkill.value_or("careful"));
    if (!skill) {
        engine::Application::Fail("autoplay: unknown bot skill \"" + *options.botSkill + "\"", 1);
        return;
    }
    StartAutoplay(
        GetWorld(), options.levels.value_or(0), [] { engine::Application::RequestQuit(); }, *skill);
}

void AutoplayLauncher::OnDestroyed() {
    if (_listening) GameController::NoLevelBuilt.Remove(this, &AutoplayLauncher::OnNoLevelBuilt);
    _listening = false;
}

void AutoplayLauncher::OnNoLevelBuilt(const std::string& reason) {
    engine::Application::Fail("autoplay has no level to play: no level could be built: " + reason, 1);
}
