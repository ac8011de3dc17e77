// The push a person of the crowd gets from the ball.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/gameplay/camera_controller.h"
#include "game/gameplay/game_end_controller.h"
#include "game/gameplay/game_end_person_behaviour.h"
#include "game/gameplay/gameplay_fixture.h"
#include "game/gameplay/hero_skill_controller.h"
#include "game/gameplay/snowball_move_controller.h"

namespace {

TEST(GameEndPersonHit, PushGoesAwayFromTheBallAndAlwaysLifts) {
    struct Case {
        glm::vec3 person;
        glm::vec3 ball;
        glm::vec3 direction;
    };
    const Case cases[] = {
        {{1, 0, 1}, {1, 0, 1}, {0, 0.5f, 0}},  // straight above: only the lift
        {{2, 0, 0}, {0, 0, 0}, {1, 0.5f, 0}},  // to the side: unit push plus the lift
        {{0, 0, -3}, {0, 0, 1}, {0, 0.5f, -1}},
        {{0, 0, 0.000001f}, {0, 0, 0}, {0, 0.5f, 0}},  // closer than 0.00001 counts as the same point
    };
    for (const Case& c : cases) {
        const glm::vec3 d = GameEndPersonBehaviour::HitDirection(c.person, c.ball);
        EXPECT_NEAR(d.x, c.direction.x, 1e-5f);
        EXPECT_NEAR(d.y, c.direction.y, 1e-5f);
        EXPECT_NEAR(d.z, c.direction.z, 1e-5f);
    }
}

}  // namespace
