#include "game/autoplay/autoplay_launcher.h"

#include "engine/app/application.h"
#include "engine/core/world.h"
#include "game/autoplay/autoplay.h"

void AutoplayLauncher::OnStarted() {
    const engine::AppOptions& options = engine::Application::Options();
    if (!options.autoplay) return;
    StartAutoplay(GetWorld(), options.levels.value_or(0), [] { engine::Application::RequestQuit(); });
}
