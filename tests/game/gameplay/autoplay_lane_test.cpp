// The bot's choice of where to steer: clear of the hazards ahead, and never through a
// near hazard on the way to a lane that is free further down.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/autoplay/autoplay_bot.h"

namespace {

using Hazard = AutoplayBot::Hazard;

Hazard At(float x, float z, float halfX, float halfZ) {
    Hazard h;
    h.center = {x, 0.0f, z};
    h.halfExtentXZ = {halfX, halfZ};
    return h;
}

TEST(AutoplayLane, PathGapMeasuresTheClearanceOfTheWayToTheLane) {
    struct Case {
        const char* what;
        float fromX;
        float lane;
        float aheadMeters;
        float gap;
    };
    // Hazard from x -1 to 1, 2 m long; ball radius 0.5, 10 units/s forward, so the
    // ball moves at most 0.6 m sideways per metre down the run.
    const Case cases[] = {
        {"staying beside it", 3.0f, 3.0f, 10.0f, 1.5f},
        {"staying in it", 0.0f, 0.0f, 10.0f, -1.5f},
        {"steering away in time", 0.0f, 5.0f, 10.0f, 3.5f},
        {"steering across it at close range", -3.0f, 3.0f, 2.0f, -0.3f},
        {"already past its near edge, still inside", 0.5f, 6.0f, 0.0f, -1.0f},
    };
    const Hazard h = At(0.0f, 0.0f, 1.0f, 1.0f);
    for (const Case& c : cases) {
        EXPECT_NEAR(AutoplayBot::PathGap(c.fromX, c.lane, 10.0f, h, c.aheadMeters, 0.5f), c.gap, 1e-4f)
            << c.what;
    }
}

TEST(AutoplayLane, StaysPutOnAnOpenRunAndGoesAroundAHazardAhead) {
    const glm::vec3 ball(2.0f, 0.0f, 0.0f);
    EXPECT_NEAR(AutoplayBot::ChooseLane(ball, 0.5f, 15.0f, {}, 7.0f), 2.0f, 1e-4f);

    const std::vector<Hazard> lava = {At(0.0f, -20.0f, 3.0f, 4.0f)};
    const float lane = AutoplayBot::ChooseLane({0.0f, 0.0f, 0.0f}, 0.5f, 15.0f, lava, 7.0f);
    EXPECT_GE(std::abs(lane), 3.0f + 0.5f + 1.0f) << "clear of the lava by the bot's margin";
}

TEST(AutoplayLane, DoesNotCutThroughANearHazardToReachAFarLane) {
    // The ball runs on the left; just ahead the right half is blocked, further down the
    // left lane is. Going right now would go through the near block.
    const glm::vec3 ball(-4.5f, 0.0f, 0.0f);
    const std::vector<Hazard> hazards = {At(1.0f, -6.0f, 4.0f, 3.0f), At(-4.5f, -30.0f, 1.0f, 1.0f)};
    const float speed = 15.0f;
    const float lane = AutoplayBot::ChooseLane(ball, 0.5f, speed, hazards, 7.0f);
    EXPECT_GE(AutoplayBot::PathGap(ball.x, lane, speed, hazards[0], 6.0f, 0.5f), 0.0f) << "lane " << lane;
    EXPECT_GE(AutoplayBot::PathGap(ball.x, lane, speed, hazards[1], 30.0f, 0.5f), 0.0f) << "lane " << lane;
}

}  // namespace
