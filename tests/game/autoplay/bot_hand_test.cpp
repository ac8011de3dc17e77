// The bot's hand between plan and pointer: when it acts on a lane, how far it wanders,
// and that its noise follows its seed.
#include "game/autoplay/bot_hand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

BotSkill Skill(const char* name) {
    const std::optional<BotSkill> skill = BotSkill::Named(name);
    EXPECT_TRUE(skill) << name;
    return skill.value_or(BotSkill{});
}

// A skill with only a reaction delay, so the lanes come back exactly.
BotSkill Delayed(float seconds) {
    BotSkill skill;
    skill.reactionSeconds = seconds;
    return skill;
}

TEST(BotHand, ActsOnALaneOnlyOnceTheReactionTimeHasPassed) {
    struct Case {
        const char* what;
        float reactionSeconds;
        int framesLate;  // the frame whose lane comes back, counted back from now
    };
    const Case cases[] = {
        {"no delay", 0.0f, 0}, {"a quarter second", 0.25f, 15}, {"half a second", 0.5f, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BotHand hand(Delayed(c.reactionSeconds), 1);
        // Lane i is chosen at frame i; nothing is acted on before it is old enough.
        for (int frame = 0; frame < 90; ++frame) {
            const std::optional<float> lane =
                hand.LaneToSteer(static_cast<float>(frame), frame * kFrameSeconds);
            if (frame < c.framesLate) {
                EXPECT_FALSE(lane) << "frame " << frame;
            } else {
                ASSERT_TRUE(lane) << "frame " << frame;
                EXPECT_NEAR(*lane, static_cast<float>(frame - c.framesLate), 1e-4f) << "frame " << frame;
            }
        }
    }
}

TEST(BotHand, ForgetsWhatItSawOnANewLevel) {
    BotHand hand(Delayed(0.25f), 1);
    for (int frame = 0; frame < 30; ++frame) hand.LaneToSteer(5.0f, frame * kFrameSeconds);
    hand.Forget();
    EXPECT_FALSE(hand.LaneToSteer(-5.0f, 30 * kFrameSeconds)) << "the old level's lanes still count";
}

TEST(BotHand, TheCarefulHandIsExactAndTheSloppyOneWandersAboutItsSpread) {
    for (const char* name : {"careful", "average", "sloppy"}) {
        SCOPED_TRACE(name);
        const BotSkill skill = Skill(name);
        BotHand hand(skill, 42);
        double sumSquares = 0.0;
        int count = 0;
        for (int frame = 0; frame < 60 * 600; ++frame) {
            const std::optional<float> lane = hand.LaneToSteer(2.0f, frame * kFrameSeconds);
            if (!lane) continue;
            sumSquares += (*lane - 2.0) * (*lane - 2.0);
            ++count;
        }
        ASSERT_GT(count, 0);
        const double spread = std::sqrt(sumSquares / count);
        // Ten minutes of wander: its spread is the skill's to within a quarter.
        EXPECT_NEAR(spread, skill.laneNoiseMeters, 0.25 * skill.laneNoiseMeters + 1e-6);
        EXPECT_EQ(hand.DragScale() == 1.0f, skill.dragNoiseFraction == 0.0f);
    }
}

TEST(BotHand, TheSameSeedGivesTheSameHandAndAnotherSeedAnother) {
    const BotSkill sloppy = Skill("sloppy");
    auto path = [&sloppy](std::uint64_t seed) {
        BotHand hand(sloppy, seed);
        std::vector<float> out;
        for (int frame = 0; frame < 200; ++frame) {
            out.push_back(hand.LaneToSteer(0.0f, frame * kFrameSeconds).value_or(-99.0f));
            out.push_back(hand.DragScale());
        }
        return out;
    };
    EXPECT_EQ(path(7), path(7));
    EXPECT_NE(path(7), path(8));
}

TEST(BotSkill, KnowsEveryNameTheCommandLineTakesAndNoOther) {
    for (const char* name : {"careful", "average", "sloppy", "straight"}) {
        const std::optional<BotSkill> skill = BotSkill::Named(name);
        ASSERT_TRUE(skill) << name;
        EXPECT_EQ(skill->name, name);
    }
    EXPECT_FALSE(BotSkill::Named("expert"));
    EXPECT_FALSE(BotSkill::Named(""));
    EXPECT_FALSE(BotSkill::Named("Careful"));
    EXPECT_FALSE(BotSkill::Named("straight")->steers);
    EXPECT_FALSE(BotSkill::Named("careful")->IsNoisy()) << "careful must stay today's exact bot";
}

}  // namespace
