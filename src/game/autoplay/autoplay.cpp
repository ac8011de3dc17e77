/*
 * Creates the bot's object, hands it its goal, callback and skill, and logs the start.
 */
#include "game/autoplay/autoplay.h"

#include <cstdint>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/data/event_log.h"
#include "game/autoplay/autoplay_bot.h"

void StartAutoplay(engine::World& world, int levels, std::function<void()> onAllPlayed,
                   const BotSkill& skill) {
    engine::SceneObject& object = world.CreateObject("Autoplay");
    AutoplayBot& bot = object.Add<AutoplayBot>();
    // The bot compares this with its count when a level ends; at 0 or less it plays on and the
    // callback is not called.
    bot.levelsToPlay = levels;
    bot.onAllPlayed = std::move(onAllPlayed);
    // A bot without noise draws nothing, so the careful bot's runs stay what they were.
    const std::uint64_t seed = skill.IsNoisy() ? engine::Random::Engine()() : 0;
    // A noisy skill takes one number from the shared random engine, which shifts later draws from
    // it; other skills get seed 0.
    bot.SetSkill(skill, seed);
    engine::EventLog::Write("autoplay_started", {{"bot_skill", skill.name},
                                                 {"levels", levels},
                                                 {"steers", skill.steers},
                                                 {"reaction_seconds", skill.reactionSeconds},
                                                 {"lane_noise_meters", skill.laneNoiseMeters}});
}
