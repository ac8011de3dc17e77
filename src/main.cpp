// Starts the game: the engine's application runs the main scene with the game's components.
#include "engine/app/application.h"
#include "game/game_module.h"

int main(int argc, char** argv) {
    return engine::Application::Run(argc, argv, RegisterGameComponents);
}
