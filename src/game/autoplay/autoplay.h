#pragma once
// Starts the autoplay bot in a world (`--autoplay`); `levels` > 0 stops after that many
// levels have ended and then calls `onAllPlayed` (the app quits there).
#include <functional>

namespace engine {
class World;
}

void StartAutoplay(engine::World& world, int levels, std::function<void()> onAllPlayed);
