// How hits feel on small scenes: the pop, the effect that fits each hazard, the camera shake,
// the speed pad's lines, obstacles bowled over, and the player camera's aim and fading.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/camera/virtual_camera.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_instance.h"
#include "engine/render/particles.h"
#include "game/gameplay/ball_impact_behaviour.h"
#include "game/gameplay/gameplay_fixture.h"
#include "game/gameplay/obstacle_knock_behaviour.h"
#include "game/gameplay/player_camera_aim.h"
#include "game/gameplay/snowball_move_controller.h"

namespace {

using Kind = BallImpactBehaviour::HitKind;

// Builds small scenes as JSON text, lets balls meet trigger zones and obstacles for a number of
// frames, then reads the resulting state from the components. The helpers splice names, ids and
// positions into that text, and the "@" references in the ball's components match the ids given to
// its children. Scene tests share the fixture's world, so objects from an earlier load in the same
// test are still there after the next one. The pure formulas (pop, launch velocity, look-ahead,
// line of sight) are tested apart from scenes, with tables of inputs.
std::string Effect(const std::string& name, const std::string& id) {
    return R"({"name": ")" + name + R"(", "id": ")" + id + R"(", "components": [{"type": "Particles",
        "loop": false, "playOnStart": false, "duration": 0.05, "burst": 5, "lifetime": 0.5}]})";
}

// A floating ball (dynamic, no gravity) with its look, its four effects, two speed lines and
// the camera aim, as the ball template has them.
std::string ImpactBall(float x) {
    return R"({"name": "Ball", "layer": "Ball", "transform": {"position": [)" + std::to_string(x) +
           R"(, 1, 0]},
       "components": [
        {"type": "RigidBody", "mass": 1, "isKinematic": false, "useGravity": false},
        {"type": "Collider", "shape": "sphere", "radius": 0.5},
        {"type": "SnowballScaleController", "PlusVector": [0, 0, 0], "GrowthAmount": 1, "_cameraDistanceRate": 100},
        {"type": "BallImpactBehaviour", "_body": "@body", "_popScale": 0.3, "_popSeconds": 0.35,
         "_lavaEffect": "@steam", "_fireEffect": "@sparks", "_obstacleEffect": "@chunks",
         "_speedEffect": "@burst", "_speedLines": "@lines", "_speedLinesSeconds": 0.5, "_shakeSeconds": 0.3}],
       "children": [
        {"name": "Body", "id": "body"},
        )" +
           Effect("Steam", "steam") + ", " + Effect("Sparks", "sparks") + ", " + Effect("Chunks", "chunks") +
           ", " + Effect("Burst", "burst") +
           R"(,
        {"name": "Lines", "id": "lines", "children": [{"name": "Line0"}, {"name": "Line1"}]},
        {"name": "Aim", "components": [{"type": "PlayerCameraAim"}]}]})";
}

// The text starts with a comma because it is appended right after the ball in the objects array.
// The box is 3 wide and centred on the ball's own position, so the ball starts inside the trigger
// and needs no push to hit it.
std::string Zone(const std::string& tag, float x) {
    return R"(, {"name": ")" + tag + R"(Zone", "tag": ")" + tag + R"(", "transform": {"position": [)" +
           std::to_string(x) + R"(, 1, 0]},
       "components": [{"type": "Collider", "shape": "box", "size": [3, 3, 3], "isTrigger": true}]})";
}

class ImpactTest : public GameplayFixture {
protected:
    // Balls from earlier calls stay in the world under the same name, so the new one is picked by
    // its x position. Each call in a test therefore needs an x of its own.
    engine::SceneObject& BallAt(float x, const std::string& zoneTag = "") {
        Load(R"({"objects": [)" + ImpactBall(x) + (zoneTag.empty() ? "" : Zone(zoneTag, x)) + "]}");
        for (BallImpactBehaviour* impact : world.FindAll<BallImpactBehaviour>(true)) {
            engine::SceneObject& ball = impact->Object();
            if (std::abs(ball.GetTransform().Position().x - x) < 0.01f) return ball;
        }
        // ADD_FAILURE records the failure but does not leave the function, so a reference must
        // still be returned.
        ADD_FAILURE() << "no ball at " << x;
        return *world.FindObject("Ball");
    }
};

// PopAt takes the time since the hit, the pop's length and its peak. The extra scale is zero up to
// and including t = 0 and again from t = 0.35 on, and stays between 0 and the peak of 0.3 in
// between.
TEST(BallPop, SwellsFromNothingAndSettlesBackByItsEnd) {
    struct Case {
        float t;
        bool swollen;
    };
    const Case cases[] = {{-0.1f, false}, {0.0f, false},  {0.05f, true}, {0.17f, true},
                          {0.3f, true},   {0.35f, false}, {1.0f, false}};
    for (const Case& c : cases) {
        const float pop = BallImpactBehaviour::PopAt(c.t, 0.35f, 0.3f);
        EXPECT_GE(pop, 0.0f) << c.t;
        EXPECT_LE(pop, 0.3f) << c.t;
        EXPECT_EQ(pop > 0.0f, c.swollen) << c.t;
    }
    EXPECT_GT(BallImpactBehaviour::PopAt(0.1f, 0.35f, 0.3f), BallImpactBehaviour::PopAt(0.3f, 0.35f, 0.3f))
        << "it lands softly";
    // 0.1 s would be well inside a normal pop; with a length of zero the result must be a plain 0,
    // not the outcome of a division by zero.
    EXPECT_EQ(BallImpactBehaviour::PopAt(0.1f, 0.0f, 0.3f), 0.0f) << "a pop of no length is none";
}

// Each hazard plays its own effect, pops the ball's look and shakes the camera; a speed pad
// bursts and shows its lines for a moment, with no pop and no shake.
TEST_F(ImpactTest, EachHitPlaysTheEffectThatFitsIt) {
    struct Case {
        const char* tag;
        const char* effect;
        bool hazard;
    };
    const Case cases[] = {{"Lava", "Steam", true},
                          {"Fire", "Sparks", true},
                          {"Obstacle", "Chunks", true},
                          {"Speed", "Burst", false}};
    const char* effects[] = {"Steam", "Sparks", "Chunks", "Burst"};
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        engine::SceneObject& ball = BallAt(x, c.tag);
        // Zones reach 1.5 to each side, so steps of 20 keep every ball clear of the zones left by
        // earlier cases.
        x += 20.0f;
        auto* impact = ball.Get<BallImpactBehaviour>();
        engine::SceneObject* body = ball.FindChild("Body");
        engine::SceneObject* lines = ball.FindChild("Lines");
        auto* aim = ball.FindInChildren<PlayerCameraAim>(true);
        Frames(4);
        for (const char* e : effects) {
            // Checks both directions: the fitting effect plays and the other three stay silent.
            // The std::string makes this a comparison of text; two const char pointers would
            // compare addresses.
            EXPECT_EQ(ball.FindChild(e)->Get<engine::Particles>()->IsPlaying(), std::string(e) == c.effect)
                << e;
        }
        EXPECT_EQ(impact->IsPopping(), c.hazard);
        // The swelling is on the Body child, whose scale at rest is 1, so a hazard shows as
        // anything above that.
        EXPECT_EQ(body->GetTransform().LocalScale().x > 1.0f, c.hazard);
        EXPECT_EQ(aim->IsShaking(), c.hazard);
        EXPECT_EQ(lines->IsActiveSelf(), !c.hazard);
        // Long enough for the slowest of the three to run out: at 60 frames a second 40 frames are
        // about 0.67 s, against 0.5 s for the lines, 0.35 s for the pop and 0.3 s for the shake.
        Frames(40);
        EXPECT_FALSE(impact->IsPopping());
        EXPECT_FLOAT_EQ(body->GetTransform().LocalScale().x, 1.0f) << "settled back";
        EXPECT_FALSE(aim->IsShaking());
        EXPECT_FALSE(lines->IsActiveSelf()) << "the lines are gone after their time";
    }
}

TEST_F(ImpactTest, AnEffectPlaysUprightAtTheBallsFootHoweverTheBallIsTurned) {
    engine::SceneObject& ball = BallAt(0.0f);
    // The angles are radians, so the ball is tipped far over and an effect that simply inherited
    // its rotation would not point up.
    ball.Get<engine::RigidBody>()->Teleport({0, 1, 0}, glm::quat(glm::vec3(2.0f, 0.5f, 1.0f)));
    Frames(1);
    // Hit is called directly, without a zone, and the effect's pose is read with no frame in
    // between: it must be set by the time Hit returns.
    ball.Get<BallImpactBehaviour>()->Hit(Kind::Fire);
    const engine::Transform& sparks = ball.FindChild("Sparks")->GetTransform();
    // A dot product above 0.9999 allows less than one degree of lean.
    EXPECT_GT(glm::dot(sparks.Up(), glm::vec3(0, 1, 0)), 0.9999f);
    EXPECT_LT(sparks.Position().y, ball.GetTransform().Position().y);
}

TEST(ObstacleLaunch, PiecesLeaveAlongTheBallsHeadingFannedOutAndLifted) {
    struct Case {
        glm::vec3 ball;
        glm::vec3 heading;
    };
    // The heading is the horizontal direction of travel: the -2 of fall in the first case is
    // ignored. A ball at rest has no direction, so the last case falls back to -z, down the run.
    const Case cases[] = {{{0, -2, -20}, {0, 0, -1}}, {{12, 0, 0}, {1, 0, 0}}, {{0, 0, 0}, {0, 0, -1}}};
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) {
            const glm::vec3 v = ObstacleKnockBehaviour::LaunchVelocity(c.ball, i, 3, 6.0f, 7.0f);
            EXPECT_FLOAT_EQ(v.y, 7.0f);
            EXPECT_GT(glm::dot(glm::vec3(v.x, 0, v.z), c.heading), 0.0f) << "piece " << i << " goes on";
        }
        const glm::vec3 left = ObstacleKnockBehaviour::LaunchVelocity(c.ball, 0, 3, 6.0f, 7.0f);
        const glm::vec3 middle = ObstacleKnockBehaviour::LaunchVelocity(c.ball, 1, 3, 6.0f, 7.0f);
        const glm::vec3 right = ObstacleKnockBehaviour::LaunchVelocity(c.ball, 2, 3, 6.0f, 7.0f);
        // The middle piece of three flies straight on at the given 6.0, whatever the ball's own
        // speed (about 20, 12 and 0 here).
        EXPECT_NEAR(glm::length(glm::vec3(middle.x, 0, middle.z)), 6.0f, 1e-4f);
        EXPECT_NEAR(glm::length(left - middle), glm::length(right - middle), 1e-4f) << "a fan to both sides";
        EXPECT_GT(glm::length(left - right), 1.0f);
    }
}

// The ball, not anything else, bowls an obstacle over, once: its pieces fly off and are gone
// once the flight is over, while the obstacle's own trigger stays where it was.
TEST_F(ImpactTest, TheBallKnocksAnObstaclesPiecesAwayOnce) {
    // The crate's centre is 1 unit from the rock's, inside the 1.3 trigger radius, so the two
    // overlap from the start. It spans x from 0.75 to 1.25, which leaves the path of the ball, 0.5
    // in radius at x = 0, free.
    Load(R"({"objects": [
      {"name": "Rock", "tag": "Obstacle", "transform": {"position": [0, 1, -6]},
       "components": [{"type": "Collider", "shape": "sphere", "radius": 1.3, "isTrigger": true},
                      {"type": "ObstacleKnockBehaviour", "_flightSeconds": 1.0}],
       "children": [{"name": "Stone"}, {"name": "Pebble", "transform": {"position": [0.9, 0, 0.5]}}]},
      {"name": "Crate", "transform": {"position": [1, 1, -6]},
       "components": [{"type": "RigidBody", "isKinematic": true},
                      {"type": "Collider", "shape": "box", "size": [0.5, 0.5, 0.5]}]}]})");
    engine::SceneObject* rock = world.FindObject("Rock");
    auto* knock = rock->Get<ObstacleKnockBehaviour>();
    Frames(5);
    EXPECT_FALSE(knock->IsKnocked()) << "a crate in the rock is not the ball";
    engine::SceneObject& ball = Load(R"({"objects": [)" + ImpactBall(0.0f) + "]}");
    ball.Get<engine::RigidBody>()->Teleport({0, 1, -2}, glm::quat(1, 0, 0, 0));
    // From z = -2 the ball touches the trigger after 4 - 1.3 - 0.5 = 2.2 units, about 0.15 s at
    // speed 15. At 60 frames a second the 20 frames below end with the pieces still in their 1 s
    // flight, and the 60 after them outlast it.
    ball.Get<engine::RigidBody>()->SetVelocity({0, 0, -15});
    // Must be read before the hit, since the stone itself is what moves.
    const glm::vec3 stoneAtRest = rock->FindChild("Stone")->GetTransform().Position();
    Frames(20);
    ASSERT_TRUE(knock->IsKnocked());
    EXPECT_TRUE(knock->IsFlying());
    const glm::vec3 stone = rock->FindChild("Stone")->GetTransform().Position();
    EXPECT_LT(stone.z, stoneAtRest.z - 1.0f) << "down the run, as the ball went";
    EXPECT_GT(stone.y, stoneAtRest.y) << "and up";
    Frames(60);
    EXPECT_FALSE(knock->IsFlying());
    EXPECT_FALSE(rock->FindChild("Stone")->IsActiveSelf());
    EXPECT_FALSE(rock->FindChild("Pebble")->IsActiveSelf());
    // Only the child pieces are switched off; the rock that carries the trigger and the behaviour
    // stays active.
    EXPECT_TRUE(rock->IsActiveSelf());
    ball.Get<engine::RigidBody>()->Teleport({0, 1, -2}, glm::quat(1, 0, 0, 0));
    Frames(20);
    // 20 frames are shorter than a flight, so pieces launched again would still be in the air
    // here.
    EXPECT_FALSE(knock->IsFlying()) << "a second pass knocks nothing again";
    EXPECT_FALSE(rock->FindChild("Stone")->IsActiveSelf());
}

TEST(CameraLookAhead, AimsDownTheHeadingAndNeverTooFar) {
    struct Case {
        glm::vec3 velocity;
        glm::vec3 expected;
    };
    // The horizontal velocity is multiplied by 0.15 s: (6, 0, -8) gives (0.9, 0, -1.2), and a
    // speed of 20 gives 3, right at the limit. The 8 of fall adds nothing. A crawl of about 0.7
    // gives zero rather than 0.1, so a nearly still ball does not swing the aim.
    const Case cases[] = {{{0, 0, -10}, {0, 0, -1.5f}},
                          {{0, -8, -20}, {0, 0, -3}},
                          {{0, 0, 0}, {0, 0, 0}},
                          {{0.5f, 0, 0.5f}, {0, 0, 0}},
                          {{6, 0, -8}, {0.9f, 0, -1.2f}}};
    for (const Case& c : cases) {
        const glm::vec3 a = PlayerCameraAim::LookAheadFor(c.velocity, 0.15f, 3.0f);
        EXPECT_NEAR(glm::length(a - c.expected), 0.0f, 1e-4f)
            << c.velocity.x << " " << c.velocity.y << " " << c.velocity.z;
    }
}

TEST(CameraSight, OnlyWhatStandsBetweenTheCameraAndTheBallBlocksIt) {
    const glm::vec3 eye{0, 4, 10};
    const glm::vec3 ball{0, 1, 0};
    struct Case {
        glm::vec3 centre;
        float radius;
        bool blocks;
    };
    // The first sphere sits on the midpoint of the line. The third and fourth lie close to its
    // extension, behind the ball and behind the camera, so only a test against the segment rejects
    // them. The last is 0.8 off the line but still reaches it with its radius of 1.
    const Case cases[] = {{{0, 2.5f, 5}, 1.0f, true},
                          {{3, 2.5f, 5}, 1.0f, false},
                          {{0, 0, -5}, 2.0f, false},
                          {{0, 5, 14}, 2.0f, false},
                          {{0.8f, 2.5f, 5}, 1.0f, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(PlayerCameraAim::Blocks(eye, ball, c.centre, c.radius), c.blocks)
            << c.centre.x << " " << c.centre.y << " " << c.centre.z;
    }
    // Eye and ball coincide, so there is no direction to measure along; the answer is false even
    // though the sphere contains the point.
    EXPECT_FALSE(PlayerCameraAim::Blocks(ball, ball, ball, 1.0f)) << "no line, nothing in it";
}

// A tree between the camera and the ball fades while it hides the ball and gets its own
// material back once it no longer does.
TEST_F(ImpactTest, AnObstacleInTheLineOfSightFadesAndComesBack) {
    // The tree's centre is the exact midpoint between the camera at (0, 4, 10) and the ball at (0,
    // 1, 0).
    Load(R"({"objects": [
      {"name": "Director", "components": [{"type": "CameraDirector", "blendSeconds": 0}]},
      {"name": "Cam", "transform": {"position": [0, 4, 10]}, "components": [{"type": "VirtualCamera"}]},
      {"name": "Tree", "tag": "Obstacle", "transform": {"position": [0, 2.5, 5]},
       "components": [{"type": "Collider", "shape": "box", "size": [1.6, 1.6, 1.6], "isTrigger": true}],
       "children": [{"name": "Crown", "components": [
         {"type": "MeshInstance", "mesh": "cone", "material": "Materials/GameTreeLeaves"}]}]},)" +
         ImpactBall(0.0f) + "]}");
    engine::SceneObject* ball = world.FindObject("Ball");
    auto* aim = ball->FindInChildren<PlayerCameraAim>(true);
    auto* crown = world.FindObject("Tree")->FindChild("Crown")->Get<engine::MeshInstance>();
    // Kept to compare identity: fading has to swap in another, transparent material, and the end
    // of it has to bring back this very one, not a lookalike.
    const auto own = crown->GetMaterial();
    Frames(30);
    EXPECT_LT(aim->FadeOf(*world.FindObject("Tree")), 1.0f);
    EXPECT_NE(crown->GetMaterial(), own);
    EXPECT_TRUE(crown->GetMaterial()->IsTransparent());
    // Seen from the camera's starting place, the line to the ball now passes x = 4 at the tree's
    // depth, far outside the tree's half width of 0.8.
    ball->Get<engine::RigidBody>()->Teleport({8, 1, 0}, glm::quat(1, 0, 0, 0));
    Frames(30);
    // Exactly 1: the fade has to arrive at full opacity, not just come near it.
    EXPECT_EQ(aim->FadeOf(*world.FindObject("Tree")), 1.0f);
    EXPECT_EQ(crown->GetMaterial(), own);
}

}  // namespace
