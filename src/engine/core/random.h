#pragma once
// The game's one seedable source of randomness (`--seed N` makes runs repeatable).
// Its draws are our own arithmetic on the 64-bit Mersenne Twister's raw output, never a
// standard library distribution: those differ between C++ libraries, and a seed must
// play the same run on the desktop and in the browser.
#include <algorithm>
#include <cstdint>
#include <glm/vec2.hpp>
#include <random>
#include <vector>

namespace engine {

class Random {
public:
    static void Seed(std::uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);  // returns min when the range is empty
    static float Range(float minInclusive, float maxInclusive);
    static float Value() { return Range(0.0f, 1.0f); }
    static glm::vec2 InsideUnitCircle();  // uniform over the disc, radius at most 1

    // Gives every element a fresh random key and sorts by it.
    template <class T>
    static void Shuffle(std::vector<T>& items) {
        std::vector<std::pair<float, T>> keyed;
        keyed.reserve(items.size());
        for (auto& item : items) keyed.emplace_back(Value(), std::move(item));
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < items.size(); ++i) items[i] = std::move(keyed[i].second);
    }

    // A whole number in [0, bound) from `engine`, unbiased; 0 when bound is 0. The same
    // sequence for one engine state on every platform.
    static std::uint64_t Below(std::mt19937_64& engine, std::uint64_t bound);

    static std::mt19937_64& Engine();  // raw 64-bit draws, e.g. to seed a generator of one's own

private:
    static std::mt19937_64 s_engine;
};

}  // namespace engine
