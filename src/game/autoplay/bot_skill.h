#pragma once
// How well the autoplay bot plays (`--bot-skill`): how late it reacts to what it sees and
// how far its hand wanders from the line it means to take. A careful bot is the exact
// player the bot has always been; the others let a designer see a level through the eyes
// of weaker players.
#include <optional>
#include <string>
#include <string_view>

struct BotSkill {
    std::string name = "careful";
    bool steers = true;              // false: only the drag that starts the run, then hands off
    float reactionSeconds = 0.0f;    // a lane is acted on this long after the bot saw why
    float laneNoiseMeters = 0.0f;    // spread of the wandering offset from the chosen lane
    float noiseSeconds = 1.0f;       // how long the wander takes to change its mind
    float dragNoiseFraction = 0.0f;  // spread of each steering movement, as a fraction of it

    bool IsNoisy() const { return laneNoiseMeters > 0.0f || dragNoiseFraction > 0.0f; }

    // The skill of that name (one of the names the command line accepts), or nullopt.
    static std::optional<BotSkill> Named(std::string_view name);
};
