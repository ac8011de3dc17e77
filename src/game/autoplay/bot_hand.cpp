#include "game/autoplay/bot_hand.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Frame times are sums of float steps: a lane seen exactly the reaction time ago must count.
constexpr double kClockSlackSeconds = 1e-6;

}  // namespace

BotHand::BotHand(const BotSkill& skill, std::uint64_t seed) : m_skill(skill), m_random(seed) {}

std::optional<float> BotHand::LaneToSteer(float chosenLane, double nowSeconds) {
    if (m_skill.reactionSeconds <= 0.0f) {
        m_lane = chosenLane;
    } else {
        m_seen.emplace_back(nowSeconds, chosenLane);
        while (!m_seen.empty() &&
               m_seen.front().first <= nowSeconds - m_skill.reactionSeconds + kClockSlackSeconds) {
            m_lane = m_seen.front().second;
            m_seen.pop_front();
        }
    }
    if (!m_lane) return std::nullopt;
    if (m_skill.laneNoiseMeters <= 0.0f) return *m_lane;
    // A wander that drifts back towards the lane: its spread stays laneNoiseMeters
    // whatever the frame rate, and it changes over about noiseSeconds.
    const double dt = m_lastSeconds < 0.0 ? 0.0 : std::max(0.0, nowSeconds - m_lastSeconds);
    m_lastSeconds = nowSeconds;
    const double tau = std::max(0.05, static_cast<double>(m_skill.noiseSeconds));
    const double keep = std::exp(-dt / tau);
    const double kick = m_skill.laneNoiseMeters * std::sqrt(std::max(0.0, 1.0 - keep * keep));
    m_offset = static_cast<float>(keep * m_offset + kick * Gaussian());
    return *m_lane + m_offset;
}

float BotHand::DragScale() {
    if (m_skill.dragNoiseFraction <= 0.0f) return 1.0f;
    return static_cast<float>(std::max(0.0, 1.0 + m_skill.dragNoiseFraction * Gaussian()));
}

void BotHand::Forget() {
    m_seen.clear();
    m_lane.reset();
    m_offset = 0.0f;
    m_lastSeconds = -1.0;
}

double BotHand::Gaussian() {
    // Box-Muller on the generator's raw bits: the library's distributions differ between
    // standard libraries, the generator's output does not.
    auto uniform = [this] { return (static_cast<double>(m_random() >> 11) + 0.5) * 0x1.0p-53; };
    const double u = uniform();
    const double v = uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v);
}
