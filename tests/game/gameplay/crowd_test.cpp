// The finish-area crowd with the game's own person template: standing on its base
// trigger, running when the ball enters the area, and a ragdoll flung away when hit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/tween/tween.h"
#include "game/gameplay/game_end_controller.h"
#include "game/gameplay/game_end_person_behaviour.h"
#include "game/gameplay/gameplay_fixture.h"
#include "game/gameplay/snowball_move_controller.h"

namespace {

// A finish area (running rectangle given) with one person of the real template at its
// centre, and a floating ball far away.
std::string CrowdScene(float halfSize) {
    // The minus signs are part of the literal text, so a half size of 6 gives -6.000000 to
    // 6.000000 on both axes. The ball has no gravity and a zero push vector, so it stays at z = 30
    // until a test moves it.
    const std::string h = std::to_string(halfSize);
    return R"({"objects": [
      {"name": "Area", "components": [{"type": "GameEndController",
        "_xMin": -)" +
           h + R"(, "_xMax": )" + h + R"(, "_zMin": -)" + h + R"(, "_zMax": )" + h + R"(}],
       "children": [{"template": "Templates/Person", "name": "Runner"}]},
      {"name": "Ball", "layer": "Ball", "transform": {"position": [0, 1, 30]},
       "components": [
        {"type": "RigidBody", "mass": 1, "isKinematic": false, "useGravity": false},
        {"type": "Collider", "shape": "sphere", "radius": 0.5},
        {"type": "SnowballMoveController", "_yzVector": [0, 0, 0]}]}]})";
}

class CrowdTest : public GameplayFixture {
protected:
    // Looks up the first area and person in the world, so an earlier scene must be destroyed
    // before this is called again. The pointers are replaced each time and belong to the world.
    void Build(float halfSize) {
        Load(CrowdScene(halfSize));
        area = world.FindFirst<GameEndController>();
        person = world.FindFirst<GameEndPersonBehaviour>();
        ball = world.FindObject("Ball")->Get<engine::RigidBody>();
        hips = person->Object().FindChild("Hips")->Get<engine::RigidBody>();
    }
    // Puts the ball beside the person's hips (its origin), on the side `fromX`.
    void HitFrom(float fromX) {
        // Uses the person's current position, so it also works on a runner. At 0.8 to one side, a
        // ball of radius 0.5 reaches to within 0.3 of the person's origin. The three frames after
        // the teleport give physics time to report the contact.
        const glm::vec3 p = person->GetTransform().Position();
        ball->Teleport(p + glm::vec3(fromX, 0.0f, 0.0f), glm::quat(1, 0, 0, 0));
        Frames(3);
    }
    // The standing state is animator on, every body kinematic, and only the collider on the
    // person's root enabled. The limb colliders must be off until a hit.
    void ExpectStanding() const {
        const engine::Animator* animator = person->Object().Get<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_TRUE(animator->Enabled());
        for (const engine::RigidBody* body : person->Object().FindAllInChildren<engine::RigidBody>(true))
            EXPECT_TRUE(body->IsKinematic()) << body->Object().Name();
        for (const engine::Collider* collider : person->Object().FindAllInChildren<engine::Collider>(true)) {
            const bool isBase = &collider->Object() == &person->Object();
            EXPECT_EQ(collider->Enabled(), isBase) << collider->Object().Name();
        }
    }
    // The reverse of ExpectStanding: the animator is off, and all seven bodies are dynamic with
    // their colliders on. The root's collider must be absent, not just disabled, so the last loop
    // sees the limbs alone.
    void ExpectRagdoll() const {
        EXPECT_TRUE(person->IsDead());
        EXPECT_FALSE(person->Object().Get<engine::Animator>()->Enabled());
        EXPECT_EQ(person->Object().Get<engine::Collider>(), nullptr) << "the base trigger is gone for good";
        const auto limbs = person->Object().FindAllInChildren<engine::RigidBody>(true);
        EXPECT_EQ(limbs.size(), 7u);
        for (const engine::RigidBody* body : limbs)
            EXPECT_FALSE(body->IsKinematic()) << body->Object().Name();
        for (const engine::Collider* collider : person->Object().FindAllInChildren<engine::Collider>(true))
            EXPECT_TRUE(collider->Enabled()) << collider->Object().Name();
    }

    // Stays null until the first Build, which the hit test uses to tell whether there is an
    // earlier scene to clear.
    GameEndController* area = nullptr;
    GameEndPersonBehaviour* person = nullptr;
    engine::RigidBody* ball = nullptr;
    engine::RigidBody* hips = nullptr;
};

TEST_F(CrowdTest, APersonStandsOnItsBaseTriggerUntilTheCrowdRuns) {
    Build(6.0f);
    Frames(2);
    ExpectStanding();
    EXPECT_EQ(person->Object().Get<engine::Animator>()->CurrentState(), "Idle");
    const glm::vec3 start = person->GetTransform().Position();
    area->StartRunning();
    Frames(30);
    EXPECT_EQ(person->Object().Get<engine::Animator>()->CurrentState(), "Run");
    EXPECT_GT(glm::length(person->GetTransform().Position() - start), 0.5f) << "half a second of running";
    EXPECT_NEAR(person->GetTransform().Position().y, start.y, 1e-4f) << "people keep their own height";
    ExpectStanding();  // running changes nothing of the body
}

TEST_F(CrowdTest, AHitPersonFallsAsARagdollFlungAwayFromTheBallWhetherStandingOrRunning) {
    struct Case {
        const char* what;
        bool running;
        float fromX;  // the ball's side; the push goes the other way
    };
    const Case cases[] = {
        {"standing, hit from the left", false, -0.8f},
        {"running, hit from the right", true, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (area) {  // the previous case's scene goes first
            // The person is a child of the area and goes with it. The ball is a separate root and
            // has to be destroyed on its own, and a frame passes before the next scene is loaded.
            world.Destroy(area->Object());
            world.Destroy(ball->Object());
            Frames(1);
        }
        Build(6.0f);
        Frames(2);
        if (c.running) {
            area->StartRunning();
            // A third of a second of running, so the hit lands on a person already under way with
            // a tween in progress.
            Frames(20);
        }
        HitFrom(c.fromX);
        ExpectRagdoll();
        EXPECT_EQ(engine::Tween::RunningTweenCount(world), 0u) << "no new target is chosen";
        // The product is negative only when the two signs differ, so one check serves both sides:
        // a hit from -0.8 must give a positive x velocity, and one from 0.8 a negative one.
        EXPECT_LT(hips->Velocity().x * c.fromX, 0.0f) << "pushed away from the ball";
        EXPECT_GT(hips->Velocity().y, 0.0f) << "and lifted";
        // Taken after the hit and compared exactly half a second later. Only the limbs may move
        // from here on; a run tween still alive would shift the root.
        const glm::vec3 fallen = person->GetTransform().Position();
        Frames(30);
        EXPECT_EQ(person->GetTransform().Position(), fallen) << "the root no longer runs";
        const float spread = glm::length(person->Object().FindChild("Head")->GetTransform().Position() -
                                         person->Object().FindChild("Hips")->GetTransform().Position());
        EXPECT_LT(spread, 1.2f) << "the limbs stay joined";
    }
}

TEST_F(CrowdTest, ARunToWhereThePersonAlreadyStandsEndsAtTheNextUpdateNotInsideTheCall) {
    // Minimum and maximum are both zero, so every target that can be chosen is the spot where the
    // person stands, and each run has no distance to cover.
    Build(0.0f);  // the rectangle is a point: the person's own position
    Frames(2);
    area->StartRunning();  // a synchronous completion would pick the next point here, without end
    // Checked before any frame has passed: a tween still running at this point shows that the run
    // did not complete inside StartRunning.
    EXPECT_GE(engine::Tween::RunningTweenCount(world), 1u);
    Frames(10);
    EXPECT_FALSE(person->IsDead());
    EXPECT_GE(engine::Tween::RunningTweenCount(world), 1u) << "it keeps picking points, one an update";
    EXPECT_NEAR(glm::length(person->GetTransform().Position() - area->GetTransform().Position()), 0.0f,
                1e-4f);
}

}  // namespace
