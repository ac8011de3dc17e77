#pragma once
// Starts the autoplay bot in a world (`--autoplay`); `levels` > 0 stops after that many
// levels have ended and then calls `onAllPlayed` (the app quits there). `skill` is how well
// it plays; its noise is seeded from the game's random source, so a seed replays the same.
// Logs "autoplay_started" with the skill.
#include <functional>

#include "game/autoplay/bot_skill.h"

namespace engine {
class World;
}

void StartAutoplay(engine::World& world, int levels, std::function<void()> onAllPlayed,
                   const BotSkill& skill = BotSkill{});
