#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <set>

using namespace engine;

namespace {

TEST(RandomTest, IntegerRangesAreHalfOpenAndFloatRangesClosed) {
    Random::Seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(0, 3));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));  // 3 is never drawn
    EXPECT_EQ(Random::Range(5, 5), 5);          // an empty range gives its start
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

// The browser build's C++ library draws other numbers than the desktop's from its standard
// distributions; these are what seed 3 must give everywhere (the browser build was checked
// against the same table).
TEST(RandomTest, SeedThreeDrawsTheSameNumbersOnEveryPlatform) {
    std::mt19937_64 reference;
    reference.discard(9999);
    ASSERT_EQ(reference(), 9981545732273789042ULL);  // the generator itself is standard

    Random::Seed(3);
    std::array<int, 8> whole{};
    for (int& value : whole) value = Random::Range(0, 10);
    EXPECT_EQ(whole, (std::array<int, 8>{7, 7, 5, 9, 1, 8, 9, 8}));
    std::array<float, 4> fractions{};
    for (float& value : fractions) value = Random::Range(-2.0f, 5.0f);
    EXPECT_EQ(fractions, (std::array<float, 4>{2.62594557f, -0.33474493f, -1.46698797f, 0.555290461f}));
    const glm::vec2 first = Random::InsideUnitCircle();
    const glm::vec2 second = Random::InsideUnitCircle();
    EXPECT_EQ(first, glm::vec2(-0.541111469f, -0.685047865f));
    EXPECT_EQ(second, glm::vec2(-0.705447078f, -0.683991671f));
    EXPECT_EQ(Random::Range(INT_MIN, INT_MAX), 1601026476);
}

// Each value of a small range comes up about equally often; a plain modulo of the raw draw
// over a bound near two thirds of 2^64 would give the lower half two draws in three.
TEST(RandomTest, EveryValueOfARangeIsEquallyLikely) {
    struct Case {
        int count;
        int draws;
    };
    for (const Case c : {Case{2, 4000}, Case{3, 6000}, Case{7, 14000}, Case{10, 20000}}) {
        Random::Seed(11);
        std::vector<int> hits(static_cast<std::size_t>(c.count), 0);
        for (int i = 0; i < c.draws; ++i) ++hits[static_cast<std::size_t>(Random::Range(0, c.count))];
        const double expected = static_cast<double>(c.draws) / c.count;
        for (int value = 0; value < c.count; ++value)
            EXPECT_NEAR(hits[static_cast<std::size_t>(value)], expected, expected * 0.1)
                << "value " << value << " of " << c.count;
    }

    std::mt19937_64 engine(5);
    const std::uint64_t bound = (UINT64_MAX / 3) * 2;
    int lowerHalf = 0;
    constexpr int kDraws = 4000;
    for (int i = 0; i < kDraws; ++i) {
        const std::uint64_t value = Random::Below(engine, bound);
        ASSERT_LT(value, bound);
        if (value < bound / 2) ++lowerHalf;
    }
    EXPECT_NEAR(lowerHalf, kDraws / 2, kDraws * 0.05);
    EXPECT_EQ(Random::Below(engine, 0), 0u);
    EXPECT_EQ(Random::Below(engine, 1), 0u);
}

TEST(RandomTest, TheWholeIntRangeIsDrawnWithoutOverflow) {
    Random::Seed(9);
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 200; ++i) {
        const int value = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(value, INT_MAX);
        negative = negative || value < 0;
        positive = positive || value > 0;
    }
    EXPECT_TRUE(negative && positive);
    EXPECT_EQ(Random::Range(INT_MAX - 1, INT_MAX), INT_MAX - 1);
}

// Points spread evenly over the disc: a quarter of them inside half the radius, each
// quadrant a quarter.
TEST(RandomTest, PointsInsideTheUnitCircleCoverItEvenly) {
    Random::Seed(21);
    constexpr int kPoints = 8000;
    int inner = 0;
    std::array<int, 4> quadrants{};
    for (int i = 0; i < kPoints; ++i) {
        const glm::vec2 p = Random::InsideUnitCircle();
        ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f);
        if (glm::length(p) < 0.5f) ++inner;
        ++quadrants[static_cast<std::size_t>((p.x < 0 ? 1 : 0) + (p.y < 0 ? 2 : 0))];
    }
    EXPECT_NEAR(inner, kPoints / 4, kPoints * 0.02);
    for (const int count : quadrants) EXPECT_NEAR(count, kPoints / 4, kPoints * 0.02);
}

}  // namespace
