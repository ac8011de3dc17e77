#include <gtest/gtest.h>

#include "physics_scene.h"

using physics_test::Scene;
using physics_test::TriggerLog;

namespace {

// A kinematic ball (radius 0.5) slides along +x through a 2 x 2 x 2 trigger at the
// origin, 0.4 a step from x = -2.95: it overlaps at steps 4 to 11 (|x| < 1.5).
struct SlideScene : Scene {
    engine::SceneObject& zone = Object("Snow", {0, 0, 0});
    engine::Collider& zoneCollider = Box(zone, {2, 2, 2}, true);
    TriggerLog& zoneLog = zone.Add<TriggerLog>();
    engine::SceneObject& ball = Object("Ball", {-2.95f, 0, 0});
    engine::Collider& ballCollider = Sphere(ball, 0.5f);
    engine::RigidBody& ballBody = Body(ball, 1.0f, true);
    TriggerLog& ballLog = ball.Add<TriggerLog>();
    int step = 0;

    void Advance(int n) {
        for (int i = 0; i < n; ++i) {
            ++step;
            ball.GetTransform().SetPosition({-2.95f + 0.4f * step, 0, 0});
            physics.Step();
        }
    }
};

TEST(Triggers, EnteredStayingExitedOverASlideThrough) {
    SlideScene s;
    s.Advance(3);
    EXPECT_TRUE(s.zoneLog.events.empty());
    s.Advance(1);
    ASSERT_EQ(s.zoneLog.events, std::vector<std::string>{"entered:Ball"});
    EXPECT_EQ(s.ballLog.events, std::vector<std::string>{"entered:Snow"});
    s.Advance(7);
    EXPECT_EQ(s.zoneLog.Count("staying"), 7);
    EXPECT_EQ(s.zoneLog.Count("exited"), 0);
    s.Advance(1);
    EXPECT_EQ(s.zoneLog.Count("exited"), 1);
    EXPECT_EQ(s.zoneLog.events.back(), "exited:Ball");
    s.Advance(3);
    for (TriggerLog* log : {&s.zoneLog, &s.ballLog}) {
        EXPECT_EQ(log->Count("entered"), 1);
        EXPECT_EQ(log->Count("staying"), 7);
        EXPECT_EQ(log->Count("exited"), 1);
    }
    EXPECT_EQ(s.physics.OverlapCount(), 0u);
}

TEST(Triggers, DynamicBallFallingOntoGroundStillStaysInTheZone) {
    // The ball rolls on solid ground inside a snow volume and must keep getting staying.
    Scene s;
    auto& ground = s.Object("Ground", {0, -0.5f, 0});
    s.Box(ground, {20, 1, 20});
    auto& zone = s.Object("Snow", {0, 1, 0});
    s.Box(zone, {20, 2, 20}, true);
    auto& ball = s.Object("Ball", {0, 0.6f, 0});
    s.Sphere(ball, 0.5f);
    s.Body(ball, 1.0f);
    auto& log = ball.Add<TriggerLog>();
    s.Steps(100);
    EXPECT_EQ(log.Count("entered"), 1);
    EXPECT_EQ(log.Count("staying"), 99);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.05f);  // the trigger pushed nothing
}

TEST(Triggers, ColliderDisabledMidOverlapLeavesWithAnExitAndReentersWhenEnabled) {
    SlideScene s;
    s.Advance(6);  // entered at 4, staying at 5 and 6
    s.zoneCollider.SetEnabled(false);
    // The exit arrives at once, while the collider still exists.
    EXPECT_EQ(s.zoneLog.events.back(), "exited:Ball");
    EXPECT_EQ(s.ballLog.events.back(), "exited:Snow");
    s.Advance(2);
    EXPECT_EQ(s.ballLog.Count("staying"), 2);
    EXPECT_EQ(s.ballLog.Count("exited"), 1);
    s.zoneCollider.SetEnabled(true);
    s.Advance(1);  // still inside at step 9
    EXPECT_EQ(s.ballLog.events.back(), "entered:Snow");
    EXPECT_EQ(s.ballLog.Count("entered"), 2);
}

TEST(Triggers, DeactivatingTheZoneInsideItsEnteredHandlerExitsAfterTheEnter) {
    // A speed pad switches itself off on the first contact.
    struct SwitchOff : engine::Component {
        std::vector<std::string>* log = nullptr;
        void OnTriggerEntered(engine::Collider& other) override {
            log->push_back("entered");
            other.Object().SetActive(false);
        }
        void OnTriggerExited(engine::Collider&) override { log->push_back("exited"); }
        void OnTriggerStaying(engine::Collider&) override { log->push_back("staying"); }
    };
    SlideScene s;
    std::vector<std::string> log;
    s.ball.Add<SwitchOff>().log = &log;
    s.Advance(8);
    EXPECT_EQ(log, (std::vector<std::string>{"entered", "exited"}));
    // The pad's own components were switched off with it, so they hear no exit.
    EXPECT_EQ(s.zoneLog.events, (std::vector<std::string>{"entered:Ball"}));
    EXPECT_EQ(s.physics.OverlapCount(), 0u);
}

TEST(Triggers, DestroyedZoneLeavesWithAnExit) {
    SlideScene s;
    s.Advance(5);
    s.world.Destroy(s.zone);
    s.world.Frame(0.0f);  // no physics step, only the sweep at the end of the frame
    EXPECT_EQ(s.ballLog.events.back(), "exited:Snow");
    EXPECT_EQ(s.physics.OverlapCount(), 0u);
    s.Advance(3);
    EXPECT_EQ(s.ballLog.Count("exited"), 1);
    EXPECT_EQ(s.ballLog.Count("staying"), 1);
}

TEST(Triggers, TriggerOnAChildObjectReportsToTheChild) {
    Scene s;
    auto& person = s.Object("Person", {0, 0, 5});
    auto& personLog = person.Add<TriggerLog>();
    auto& hitbox = s.Object("Hitbox", {0, 1, 5}, &person);
    s.Box(hitbox, {1, 2, 1}, true);
    auto& hitboxLog = hitbox.Add<TriggerLog>();
    auto& ball = s.Object("Ball", {0, 1, 0});
    s.Sphere(ball, 0.5f);
    s.Body(ball, 1.0f, true);
    s.Steps(1);
    EXPECT_TRUE(hitboxLog.events.empty());
    // The person walks onto the ball: the child trigger follows its parent.
    person.GetTransform().SetPosition({0, 0, 0.5f});
    s.Steps(1);
    EXPECT_EQ(hitboxLog.events, std::vector<std::string>{"entered:Ball"});
    EXPECT_TRUE(personLog.events.empty());
}

TEST(Triggers, TwoStaticCollidersNeverReport) {
    Scene s;
    auto& zone = s.Object("Snow", {0, 0, 0});
    s.Box(zone, {2, 2, 2}, true);
    auto& log = zone.Add<TriggerLog>();
    auto& rock = s.Object("Rock", {0.5f, 0, 0});
    s.Box(rock, {1, 1, 1});
    s.Steps(3);
    EXPECT_TRUE(log.events.empty());
}

}  // namespace

#include "engine/physics/collision_mesh.h"
#include "engine/render/mesh.h"

namespace {

// The snow-track pattern: on every staying step, cast down from the ball onto the
// ground layer and read the texture coordinate under it.
class TrackPainter : public engine::Component {
public:
    std::vector<glm::vec2> coords;
    std::vector<float> ballX;

protected:
    void OnTriggerStaying(engine::Collider&) override {
        engine::RaycastHit hit;
        const glm::vec3 from = GetTransform().Position();
        if (!engine::Physics::CastRay(from, {0, -1, 0}, 3000, 1u << 3, hit)) return;
        coords.push_back(hit.textureCoord);
        ballX.push_back(from.x);
    }
};

TEST(Triggers, RayCastFromAStayingHandlerReadsTheGroundUnderTheBall) {
    Scene s;
    auto& ground = s.Object("Ground", {0, 0, 0});
    ground.SetLayer(3);
    ground.Add<engine::Collider>().SetMesh(
        engine::CollisionMesh::FromMesh(*engine::Mesh::Plane({20, 20}, 4)));
    auto& snow = s.Object("Snow", {0, 1, 0});
    s.Box(snow, {20, 2, 20}, true);
    auto& ball = s.Object("Ball", {-8, 0.5f, 0});
    s.Sphere(ball, 0.5f);
    auto& body = s.Body(ball, 1.0f, false, false);
    body.SetVelocity({10, 0, 0});
    auto& painter = ball.Add<TrackPainter>();
    s.Steps(60);
    ASSERT_GT(painter.coords.size(), 50u);
    for (std::size_t i = 0; i < painter.coords.size(); ++i) {
        EXPECT_NEAR(painter.coords[i].x, painter.ballX[i] / 20.0f + 0.5f, 1e-4f) << i;
        EXPECT_NEAR(painter.coords[i].y, 0.5f, 1e-4f);
    }
}

}  // namespace
