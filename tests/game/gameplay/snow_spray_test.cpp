// The snow thrown up behind the ball: only while it rolls fast on the ground.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/rigid_body.h"
#include "engine/render/particles.h"
#include "game/gameplay/gameplay_fixture.h"
#include "game/gameplay/snow_spray_behaviour.h"

namespace {

// Checks the snow spray at two levels: first the rate formula alone, then the behaviour inside a
// small loaded scene. The formula cases follow (speed - 4) * 3 with a floor of zero, so speed 5
// gives 3 and speed 14 gives 30. The scene tests build a ground and a ball with a spray child, run
// frames, and read the emitter's state.
TEST(SnowSpray, RateGrowsWithSpeedAboveTheThreshold) {
    struct Case {
        float speed;
        float rate;
    };
    for (const Case& c : {Case{0.0f, 0.0f}, Case{4.0f, 0.0f}, Case{5.0f, 3.0f}, Case{14.0f, 30.0f}}) {
        EXPECT_NEAR(SnowSprayBehaviour::RateFor(c.speed, 4.0f, 3.0f), c.rate, 1e-5f) << c.speed;
    }
}

class SnowSprayTest : public GameplayFixture {
protected:
    // A ball, kinematic or not, `height` above a ground plane, sliding along x at `speed`.
    engine::Particles& Build(bool kinematic, float height, float speed) {
        // The ground's top face is at y = 0 and the ball's radius is 0.5, so height 0.55 leaves a
        // gap of 0.05, inside the 0.35 ground distance, while height 3 leaves 2.5. With
        // playOnStart false, emission has to come from the behaviour.
        const std::string scene = R"({"objects": [
          {"name": "Ground", "layer": "Ground", "components": [
            {"type": "Collider", "shape": "box", "size": [400, 1, 40], "center": [0, -0.5, 0]}]},
          {"name": "Ball", "layer": "Ball", "transform": {"position": [0, )" +
                                  std::to_string(height) + R"(, 0]},
           "components": [
            {"type": "RigidBody", "mass": 1, "isKinematic": )" +
                                  (kinematic ? "true" : "false") + R"(, "useGravity": false},
            {"type": "Collider", "shape": "sphere", "radius": 0.5}],
           "children": [{"name": "Spray", "components": [
            {"type": "Particles", "loop": true, "playOnStart": false, "rate": 10},
            {"type": "SnowSprayBehaviour", "_minSpeed": 4, "_ratePerSpeed": 3, "_groundDistance": 0.35}]}]}]})";
        ground = &Load(scene);
        ball = world.FindObject("Ball")->Get<engine::RigidBody>();
        ball->SetVelocity({speed, 0.0f, 0.0f});
        return *world.FindObject("Spray")->Get<engine::Particles>();
    }
    engine::SceneObject* ground = nullptr;
    engine::RigidBody* ball = nullptr;
};

TEST_F(SnowSprayTest, SpraysOnlyWhileRollingFastOnTheGround) {
    struct Case {
        const char* what;
        bool kinematic;
        float height;
        float speed;
        bool emitting;
    };
    const Case cases[] = {
        {"rolling fast", false, 0.55f, 10.0f, true},
        {"rolling slowly", false, 0.55f, 2.0f, false},
        {"flying over the ground", false, 3.0f, 10.0f, false},
        {"waiting at the top", true, 0.55f, 0.0f, false},
    };
    for (const Case& c : cases) {
        engine::Particles& spray = Build(c.kinematic, c.height, c.speed);
        Frames(2);
        EXPECT_EQ(spray.IsEmitting(), c.emitting) << c.what;
        // The emitter sits at the ball's foot, upright, whatever the spin.
        EXPECT_LT(spray.GetTransform().Position().y, ball->GetTransform().Position().y) << c.what;
        EXPECT_NEAR(glm::dot(spray.GetTransform().Rotation() * glm::vec3(0, 1, 0), glm::vec3(0, 1, 0)), 1.0f,
                    1e-4f);
        // The ball is a root object of its own, so it is destroyed separately from the ground.
        // Both must go before the next Build, which looks up Ball and Spray by name.
        world.Destroy(*ground);
        world.Destroy(ball->Object());
        Frames(1);
    }
}

}  // namespace
