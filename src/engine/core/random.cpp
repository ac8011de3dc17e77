#include "engine/core/random.h"

#include <cmath>

namespace engine {

std::mt19937_64 Random::s_engine{0x5eed5eedULL};

void Random::Seed(std::uint64_t seed) { s_engine.seed(seed); }

std::mt19937_64& Random::Engine() { return s_engine; }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(s_engine);
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    // Both ends reachable: draw on a 2^24 grid that includes the upper bound.
    std::uniform_int_distribution<std::uint32_t> dist(0, 1u << 24);
    const float t = static_cast<float>(dist(s_engine)) / static_cast<float>(1u << 24);
    return minInclusive + (maxInclusive - minInclusive) * t;
}

glm::vec2 Random::InsideUnitCircle() {
    const float angle = Range(0.0f, 6.2831853f);
    const float radius = std::sqrt(Range(0.0f, 1.0f));
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

}  // namespace engine
