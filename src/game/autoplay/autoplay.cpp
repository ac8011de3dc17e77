#include "game/autoplay/autoplay.h"

#include "engine/core/world.h"
#include "game/autoplay/autoplay_bot.h"

void StartAutoplay(engine::World& world, int levels, std::function<void()> onAllPlayed) {
    engine::SceneObject& object = world.CreateObject("Autoplay");
    AutoplayBot& bot = object.Add<AutoplayBot>();
    bot.levelsToPlay = levels;
    bot.onAllPlayed = std::move(onAllPlayed);
}
