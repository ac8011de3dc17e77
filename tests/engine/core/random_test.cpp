#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <set>

using namespace engine;

namespace {

TEST(RandomTest, IntegerRangesAreHalfOpenAndFloatRangesClosed) {
    Random::Seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(0, 3));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));     // 3 is never drawn
    EXPECT_EQ(Random::Range(5, 5), 5);             // an empty range gives its start
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
    for (int i = 0; i < 1000; ++i) {
        const float f = Random::Range(1.3f, 2.5f);
        ASSERT_GE(f, 1.3f);
        ASSERT_LE(f, 2.5f);
        ASSERT_LE(glm::length(Random::InsideUnitCircle()), 1.0f + 1e-6f);
    }
}

TEST(RandomTest, OneSeedGivesOneSequenceAndShufflesKeepEveryElement) {
    auto draw = [] {
        std::vector<int> items{1, 2, 3, 4, 5, 6, 7, 8};
        Random::Shuffle(items);
        items.push_back(Random::Range(0, 1000));
        return items;
    };
    Random::Seed(42);
    const auto first = draw();
    Random::Seed(42);
    EXPECT_EQ(draw(), first);
    auto sorted = first;
    sorted.pop_back();
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
