#pragma once
// The imperfect hand between the autoplay bot's plan and the pointer: it acts on a lane
// only once the skill's reaction time has passed since the bot chose it, wanders around
// that lane, and misjudges each steering movement a little.
// Responsible for: the delay line of chosen lanes, the slowly wandering lane offset and
// the per-movement error, all drawn from its own generator so a seed replays the same.
#include <cstdint>
#include <deque>
#include <optional>
#include <random>

#include "game/autoplay/bot_skill.h"

class BotHand {
public:
    BotHand() = default;
    BotHand(const BotSkill& skill, std::uint64_t seed);  // seed: from the game's random source

    const BotSkill& Skill() const { return m_skill; }

    // Call once a frame with the lane just chosen and the game time; the lane the hand goes
    // for now: the latest one chosen at least the reaction time ago, plus the wander.
    // nullopt while nothing chosen is old enough yet (the hand holds still then).
    std::optional<float> LaneToSteer(float chosenLane, double nowSeconds);
    float DragScale();  // a factor near 1 for the next steering movement
    void Forget();      // a new level: nothing seen so far counts

private:
    double Gaussian();  // a standard normal draw, the same on every platform

    BotSkill m_skill;
    std::mt19937_64 m_random;
    std::deque<std::pair<double, float>> m_seen;  // (game seconds, lane chosen then)
    std::optional<float> m_lane;
    float m_offset = 0.0f;
    double m_lastSeconds = -1.0;
};
