#pragma once
// The game's one seedable source of randomness (`--seed N` makes runs repeatable).
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

class Random {
public:
    static void Seed(std::uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);  // returns min when the range is empty
    static float Range(float minInclusive, float maxInclusive);
    static float Value() { return Range(0.0f, 1.0f); }
    static glm::vec2 InsideUnitCircle();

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

    static std::mt19937_64& Engine();

private:
    static std::mt19937_64 s_engine;
};

}  // namespace engine
