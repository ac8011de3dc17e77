#include <gtest/gtest.h>

#include "physics_scene.h"

using engine::ForceKind;
using physics_test::Scene;

namespace {

struct ForceCase {
    const char* name;
    ForceKind mode;
    glm::vec3 vector;
    float mass;
    int stepsAdding;  // the force is added before each of these steps
    glm::vec3 expectedVelocity;
};

class ForceModes : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceModes, GiveTheVelocityOfTheWorkedNumbers) {
    const ForceCase& c = GetParam();
    Scene s;
    auto& ball = s.Object("Ball", {0, 0, 0});
    s.Sphere(ball, 0.5f);
    auto& body = s.Body(ball, c.mass, false, false);
    for (int i = 0; i < c.stepsAdding; ++i) {
        body.AddForce(c.vector, c.mode);
        s.Steps(1);
    }
    EXPECT_NEAR(body.Velocity().x, c.expectedVelocity.x, 1e-4f);
    EXPECT_NEAR(body.Velocity().y, c.expectedVelocity.y, 1e-4f);
    EXPECT_NEAR(body.Velocity().z, c.expectedVelocity.z, 1e-4f);
}

// dt = 0.02 s. Wind: AddForce((1,0,0) * 1000 * dt, Acceleration) every step is 20 units/s^2,
// so 0.4 units/s per step. The speed pad on a ball of scale 2: (0,0,-1) * 2 * 5000 * dt once,
// as an acceleration for one step: 4 units/s. Force and impulse divide by the mass; the
// velocity change and the acceleration do not.
INSTANTIATE_TEST_SUITE_P(
    Table, ForceModes,
    ::testing::Values(
        ForceCase{"WindTenSteps", ForceKind::Acceleration, {1000 * 0.02f, 0, 0}, 1.0f, 10, {4, 0, 0}},
        ForceCase{"WindIgnoresMass", ForceKind::Acceleration, {1000 * 0.02f, 0, 0}, 2.0f, 10, {4, 0, 0}},
        ForceCase{"SpeedPadOneStep", ForceKind::Acceleration, {0, 0, -2 * 5000 * 0.02f}, 1.4f, 1, {0, 0, -4}},
        ForceCase{"ForceDividesByMass", ForceKind::Force, {20, 0, 0}, 2.0f, 10, {2, 0, 0}},
        ForceCase{"PushOf300OnMassTwo", ForceKind::Force, {0, 0, -300}, 2.0f, 1, {0, 0, -3}},
        ForceCase{"ImpulseDividesByMass", ForceKind::Impulse, {0, 4, 0}, 2.0f, 1, {0, 2, 0}},
        ForceCase{"VelocityChangeIgnoresMass", ForceKind::VelocityChange, {0, 0, 4}, 2.0f, 1, {0, 0, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RigidBody, ForcesAddedBetweenStepsAddUpAndApplyOnce) {
    Scene s;
    auto& ball = s.Object("Ball", {0, 0, 0});
    auto& body = s.Body(ball, 1.0f, false, false);
    // Two frames ran between two steps, each adding the downhill force.
    body.AddForce({0, 0, -50}, ForceKind::Force);
    body.AddForce({0, 0, -50}, ForceKind::Force);
    s.Steps(1);
    EXPECT_NEAR(body.Velocity().z, -2.0f, 1e-5f);
    s.Steps(1);  // nothing added: no second application
    EXPECT_NEAR(body.Velocity().z, -2.0f, 1e-5f);
    EXPECT_NEAR(ball.GetTransform().Position().z, -0.08f, 1e-4f);  // two steps at 2 units/s
}

TEST(RigidBody, KinematicBodyIsUntouchedByForcesAndDropsThem) {
    Scene s;
    auto& ball = s.Object("Ball", {1, 2, 3});
    s.Sphere(ball, 0.5f);
    auto& body = s.Body(ball, 1.0f, true);
    for (ForceKind mode :
         {ForceKind::Force, ForceKind::Acceleration, ForceKind::Impulse, ForceKind::VelocityChange}) {
        body.AddForce({100, 100, 100}, mode);
    }
    s.Steps(5);
    EXPECT_EQ(ball.GetTransform().Position(), glm::vec3(1, 2, 3));
    // Released: what was added while kinematic is gone, only gravity acts.
    body.SetKinematic(false);
    s.Steps(1);
    EXPECT_NEAR(body.Velocity().x, 0.0f, 1e-6f);
    EXPECT_NEAR(body.Velocity().y, -9.81f * 0.02f, 1e-4f);
}

TEST(RigidBody, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    Scene s;
    auto& pusher = s.Object("Pusher", {-2, 0.5f, 0});
    s.Box(pusher, {1, 1, 1});
    s.Body(pusher, 1.0f, true);
    auto& crate = s.Object("Crate", {0, 0.5f, 0});
    s.Box(crate, {1, 1, 1});
    auto& crateBody = s.Body(crate, 1.0f, false, false);
    for (int i = 0; i < 40; ++i) {
        pusher.GetTransform().SetPosition({-2 + 0.05f * i, 0.5f, 0});
        s.Steps(1);
    }
    EXPECT_GT(crate.GetTransform().Position().x, 0.3f);
    EXPECT_GT(crateBody.Velocity().x, 0.0f);
}

TEST(RigidBody, GravityFlagAndMassChangesTakeEffectAtRunTime) {
    Scene s;
    auto& ball = s.Object("Ball", {0, 10, 0});
    auto& body = s.Body(ball, 1.0f, false, false);
    s.Steps(10);
    EXPECT_EQ(ball.GetTransform().Position().y, 10.0f);
    body.SetUseGravity(true);
    s.Steps(10);
    EXPECT_NEAR(body.Velocity().y, -9.81f * 0.2f, 1e-3f);

    body.SetUseGravity(false);
    body.SetVelocity({0, 0, 0});
    body.SetMass(4.0f);
    body.AddForce({40, 0, 0}, ForceKind::Force);
    s.Steps(1);
    EXPECT_NEAR(body.Velocity().x, 40.0f / 4.0f * 0.02f, 1e-5f);
}

TEST(RigidBody, DragSlowsEachStep) {
    Scene s;
    auto& ball = s.Object("Ball", {0, 0, 0});
    auto& body = s.Body(ball, 1.0f, false, false);
    body.SetDrag(5.0f);  // above Bullet's own [0, 1] damping range
    body.SetVelocity({10, 0, 0});
    s.Steps(1);
    EXPECT_NEAR(body.Velocity().x, 10.0f / (1.0f + 5.0f * 0.02f), 1e-4f);
}

TEST(RigidBody, DynamicBodyUnderAMovedParentWritesItsWorldPose) {
    Scene s;
    auto& run = s.Object("Run", {0, 0, 0});
    run.GetTransform().SetLocalEulerDegrees({0, 90, 0});
    run.GetTransform().SetLocalScale({2, 2, 2});
    auto& ball = s.Object("Ball", {5, 3, 0}, &run);
    auto& body = s.Body(ball, 1.0f, false, false);
    body.SetVelocity({0, 0, -10});
    s.Steps(5);
    // One unit of world travel, whatever the parent's rotation and scale.
    const glm::vec3 p = ball.GetTransform().Position();
    EXPECT_NEAR(p.x, 5.0f, 1e-4f);
    EXPECT_NEAR(p.y, 3.0f, 1e-4f);
    EXPECT_NEAR(p.z, -1.0f, 1e-4f);
}

TEST(RigidBody, ReparentingKeepsWorldPoseAndVelocity) {
    Scene s;
    auto& ball = s.Object("Ball", {1, 2, 3});
    auto& body = s.Body(ball, 1.0f, false, false);
    body.SetVelocity({0, 0, -5});
    s.Steps(2);
    const glm::vec3 before = ball.GetTransform().Position();
    auto& run = s.Object("Run", {10, -4, 7});
    run.GetTransform().SetLocalEulerDegrees({10, 30, 0});
    ball.SetParent(&run, true);
    s.Steps(1);
    const glm::vec3 after = ball.GetTransform().Position();
    EXPECT_NEAR(after.x, before.x, 1e-4f);
    EXPECT_NEAR(after.y, before.y, 1e-4f);
    EXPECT_NEAR(after.z, before.z - 0.1f, 1e-4f);
    EXPECT_NEAR(body.Velocity().z, -5.0f, 1e-4f);
}

TEST(RigidBody, MovingADynamicBodysTransformTeleportsIt) {
    Scene s;
    auto& ball = s.Object("Ball", {0, 0, 0});
    auto& body = s.Body(ball, 1.0f, false, false);
    body.SetVelocity({1, 0, 0});
    s.Steps(1);
    ball.GetTransform().SetPosition({0, 50, 0});
    s.Steps(1);
    // Moved from the new place, with the velocity it had.
    EXPECT_NEAR(ball.GetTransform().Position().y, 50.0f, 1e-4f);
    EXPECT_NEAR(ball.GetTransform().Position().x, 0.02f, 1e-4f);
}

TEST(RigidBody, BallRestsOnGroundAtItsScaledRadius) {
    Scene s;
    auto& ground = s.Object("Ground", {0, -0.5f, 0});
    s.Box(ground, {20, 1, 20});
    auto& ball = s.Object("Ball", {0, 3, 0});
    s.Sphere(ball, 0.5f);
    s.Body(ball, 1.0f);
    ball.GetTransform().SetLocalScale({3, 3, 3});
    s.Steps(150);
    EXPECT_NEAR(ball.GetTransform().Position().y, 1.5f, 0.05f);
    // The ball keeps growing: the collider follows every step.
    ball.GetTransform().SetLocalScale({4, 4, 4});
    s.Steps(60);
    EXPECT_NEAR(ball.GetTransform().Position().y, 2.0f, 0.05f);
}

// A ball on layer 4 dropped onto ground on layer 3: where it is after a second.
float DropOnto(Scene& s) {
    auto& ground = s.Object("Ground", {0, -0.5f, 0});
    s.Box(ground, {20, 1, 20});
    ground.SetLayer(3);
    auto& ball = s.Object("Ball", {0, 1, 0});
    s.Sphere(ball, 0.5f);
    s.Body(ball, 1.0f);
    ball.SetLayer(4);
    s.Steps(60);
    return ball.GetTransform().Position().y;
}

TEST(RigidBody, LayersThatDoNotCollideFallThrough) {
    Scene s;
    s.physics.SetLayerCollision(3, 4, false);
    EXPECT_LT(DropOnto(s), -2.0f);
}

TEST(RigidBody, EachWorldKeepsItsOwnLayerRulesStartingFromTheProjects) {
    Scene changed;
    Scene untouched;
    changed.physics.SetLayerCollision(3, 4, false);
    EXPECT_LT(DropOnto(changed), -2.0f);
    EXPECT_GT(DropOnto(untouched), 0.0f) << "another world's rule reached this one";
    // The project's rules are where every new world starts.
    engine::Physics::SetLayerCollision(3, 4, false);
    Scene fromProject;
    engine::Physics::ResetLayerCollisions();
    EXPECT_FALSE(fromProject.physics.LayersCollide(3, 4));
    EXPECT_LT(DropOnto(fromProject), -2.0f);
}

TEST(RigidBody, DisabledBodyStaysWhereItIs) {
    Scene s;
    auto& ball = s.Object("Ball", {0, 5, 0});
    auto& body = s.Body(ball, 1.0f);
    s.Steps(5);
    const float y = ball.GetTransform().Position().y;
    body.SetEnabled(false);
    s.Steps(5);
    EXPECT_EQ(ball.GetTransform().Position().y, y);
    body.SetEnabled(true);
    s.Steps(5);
    EXPECT_LT(ball.GetTransform().Position().y, y);
}

}  // namespace

namespace {

// Adds the wind's steady push from its physics-step hook, as zone components do.
class SteadyPush : public engine::Component {
public:
    int steps = 0;

protected:
    void OnPhysicsStep() override {
        ++steps;
        Get<engine::RigidBody>()->AddForce({1000 * 0.02f, 0, 0}, engine::ForceKind::Acceleration);
    }
};

TEST(RigidBody, TheWorldsFramesStepPhysicsWithForcesAddedInThatStep) {
    engine::World world;
    auto& ball = world.CreateObject("Ball");
    auto& body = ball.Add<engine::RigidBody>();  // installs the simulation in the world
    body.SetUseGravity(false);
    auto& push = ball.Add<SteadyPush>();
    for (int i = 0; i < 61; ++i) world.Frame(1.0f / 60.0f);
    // About 50 steps in a second (the first frame only starts the component).
    ASSERT_GE(push.steps, 48);
    EXPECT_EQ(engine::PhysicsWorld::Find(world)->StepCount(), static_cast<std::uint64_t>(push.steps));
    EXPECT_NEAR(body.Velocity().x, 0.4f * static_cast<float>(push.steps), 1e-3f);
}

}  // namespace
