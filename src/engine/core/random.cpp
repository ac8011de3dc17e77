#include "engine/core/random.h"

#include <limits>

namespace engine {

std::mt19937_64 Random::s_engine{0x5eed5eedULL};

void Random::Seed(std::uint64_t seed) {
    s_engine.seed(seed);
}

std::mt19937_64& Random::Engine() {
    return s_engine;
}

std::uint64_t Random::Below(std::mt19937_64& engine, std::uint64_t bound) {
    if (bound == 0) return 0;
    // Draws from the top of the 64-bit range that would favour small results are thrown
    // away: what is left is a whole number of copies of [0, bound).
    const std::uint64_t rejectFrom =
        std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % bound;
    for (;;) {
        const std::uint64_t draw = engine();
        if (draw < rejectFrom) return draw % bound;
    }
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                            static_cast<std::int64_t>(Below(s_engine, span)));
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    // Both ends reachable: draw on a 2^24 grid that includes the upper bound. Only
    // correctly rounded IEEE operations follow, so every platform gets the same bits.
    constexpr std::uint64_t kSteps = 1u << 24;
    const float t = static_cast<float>(Below(s_engine, kSteps + 1)) / static_cast<float>(kSteps);
    return minInclusive + (maxInclusive - minInclusive) * t;
}

glm::vec2 Random::InsideUnitCircle() {
    // A point of the square kept only inside the disc: no sine or cosine, whose last bit
    // differs between C libraries.
    for (;;) {
        const glm::vec2 point{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (point.x * point.x + point.y * point.y <= 1.0f) return point;
    }
}

}  // namespace engine
