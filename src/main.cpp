// Starts the game: the engine's application runs the main scene with the game's components,
// and `--check` runs the game's level rules after the engine's own file checks.
#include "engine/app/application.h"
#include "engine/app/check_runner.h"
#include "game/check/level_check.h"
#include "game/game_module.h"

int main(int argc, char** argv) {
    engine::CheckRunner::SetGameChecks(LevelCheck::Run);
    return engine::Application::Run(argc, argv, RegisterGameComponents);
}
