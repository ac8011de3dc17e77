// The snow's sideways grip under the ball's steering: a slide moves the ball by an amount that
// follows the finger's travel and stops with it, and a wind zone blows at its own strength.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/data/resources.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/pointer_event_data.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/gameplay_fixture.h"
#include "game/gameplay/snowball_move_controller.h"
#include "game/gameplay/wind_zone_behaviour.h"

namespace {

// Drives a gravity-free ball with synthetic finger strokes and wind zones, then judges the
// steering by the ball's position and velocity. Each scene is assembled as JSON text, loaded, and
// stepped frame by frame; a stroke feeds drag points to the move controller between frames. Tests
// that try several settings tear the scene down between cases, because objects are looked up by
// name. The last test takes its gain, grip and wind strength from the shipped templates instead of
// the constants here.
constexpr int kSteeringGain = 3000;
constexpr float kGrip = 8.0f;

// A floating ball (dynamic, no gravity) pushed downhill along -z by its own controller.
std::string FloatingBall(float grip, const std::string& more = "") {
    // The text in more is spliced into the objects array straight after the ball, so a non-empty
    // value has to begin with a comma, as WindZone's does.
    return R"({"objects": [
      {"name": "Ball", "layer": "Ball", "transform": {"position": [0, 1, 0]},
       "components": [
        {"type": "RigidBody", "mass": 1, "isKinematic": false, "useGravity": false},
        {"type": "Collider", "shape": "sphere", "radius": 0.5},
        {"type": "SnowballMoveController", "DirectionSpeed": )" +
           std::to_string(kSteeringGain) + R"(, "_yzVector": [0, 0, 4], "_lateralGrip": )" +
           std::to_string(grip) +
           R"(},
        {"type": "GameControl"}]})" +
           more + "]}";
}

class SteeringTest : public GameplayFixture {
protected:
    // Loads the ball first in the scene, so that Load's result is the ball, and runs one frame
    // before the test acts. The three pointers hold until Remove or the next Build.
    void Build(float grip, const std::string& more = "") {
        ball = &Load(FloatingBall(grip, more));
        body = ball->Get<engine::RigidBody>();
        move = ball->Get<SnowballMoveController>();
        Frames(1);
    }
    float X() const { return ball->GetTransform().Position().x; }
    // A stroke of `share` of the screen width, spread over `frames` frames, then the finger lifts.
    void Slide(float share, int frames = 15) {
        // The stroke starts at mid-screen, and the first drag call there gives the later ones a
        // point to be measured from. A share of -0.2 over 15 frames moves the finger about -0.0133
        // a frame, from 0.5 to 0.3; a negative share is a slide to the left.
        float x = 0.5f;
        move->OnScaledDragging({x, 0.7f});
        for (int i = 0; i < frames; ++i) {
            x += share / static_cast<float>(frames);
            move->OnScaledDragging({x, 0.7f});
            Frames(1);
        }
        move->OnDragEnd(engine::PointerEventData{});
    }
    // Call this between two Builds in one test. It takes away only the ball, so other objects from
    // the scene text need their own Destroy, and ball, body and move must not be used until the
    // next Build.
    void Remove() {
        world.Destroy(*ball);
        Frames(1);
    }

    engine::SceneObject* ball = nullptr;
    engine::RigidBody* body = nullptr;
    SnowballMoveController* move = nullptr;
};

TEST_F(SteeringTest, WithGripTheBallComesToRestSoonAfterTheFingerStops) {
    Build(kGrip);
    Slide(-0.2f);
    Frames(30);  // half a second after the finger stopped
    const float travelled = X();
    // The limits below are fractions of this distance, so it has to be clearly positive first. At
    // a travel of 0.5 they allow 0.01 of further drift and a speed of 0.005.
    ASSERT_GT(travelled, 0.5f) << "a slide to the left moves the ball towards +x";
    Frames(30);
    EXPECT_LT(X() - travelled, 0.02f * travelled) << "nothing more to speak of in the next half second";
    EXPECT_LT(std::abs(body->Velocity().x), 0.01f * travelled);
}

TEST_F(SteeringTest, WithoutGripTheBallDriftsOnAsItAlwaysDid) {
    Build(0.0f);
    Slide(-0.2f);
    const float speed = body->Velocity().x;
    Frames(60);
    EXPECT_NEAR(body->Velocity().x, speed, 1e-4f) << "a floating ball with no grip keeps its sideways speed";
}

// The crowd knocks the ball about freely; the snow's grip is the run's.
TEST_F(SteeringTest, InTheFinishAreaTheGripLetsGo) {
    Build(kGrip);
    // The flag is set before the slide, so the whole stroke happens under finish-area rules.
    ball->Get<GameControl>()->IsGameEndStarted = true;
    Slide(-0.2f);
    const float speed = body->Velocity().x;
    // A ball at rest would also keep its speed, so the comparison below means something only if
    // the slide left the ball moving.
    ASSERT_GT(speed, 0.0f);
    Frames(60);
    EXPECT_NEAR(body->Velocity().x, speed, 1e-4f);
}

// The ball goes as far as the finger, whatever pace the slide took.
TEST_F(SteeringTest, TravelFollowsTheLengthOfTheSlideAndASlideBackBringsTheBallBack) {
    struct Case {
        float share;
        int frames;
    };
    // The first three cases share one pace, 1/120 of the screen a frame, at different lengths. The
    // two 0.2 cases share a length, but one is four times as fast.
    const Case cases[] = {{0.05f, 6}, {0.1f, 12}, {0.2f, 24}, {0.2f, 6}, {0.4f, 30}};
    float perShare = 0.0f;  // travel per screen width, from the first case
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.share) + " of the screen in " + std::to_string(c.frames) + " frames");
        Build(kGrip);
        Slide(-c.share, c.frames);
        // A second and a half for the grip to stop the ball, so that X() is the full travel and
        // not a point on the way.
        Frames(90);
        const float travel = X();
        ASSERT_GT(travel, 0.0f);
        // The first case sets the yardstick and so meets its own check trivially; the other four
        // must agree with it within 2 percent.
        if (perShare == 0.0f) perShare = travel / c.share;
        EXPECT_NEAR(travel / c.share, perShare, 0.02f * perShare);
        // Slide starts from mid-screen again, so only the length and direction of the stroke can
        // bring the ball back, not the finger's absolute position.
        Slide(c.share, c.frames);
        Frames(90);
        EXPECT_NEAR(X(), 0.0f, 0.02f * travel);
        Remove();
    }
}

TEST_F(SteeringTest, GripHoldsOnlySidewaysAndNeverSlowsTheRollDownhill) {
    float downhill[2] = {0.0f, 0.0f};
    const float grips[2] = {0.0f, kGrip};
    for (int i = 0; i < 2; ++i) {
        Build(grips[i]);
        // The same sideways stroke in both runs gives the grip something to act on while the
        // downhill speed builds up.
        Slide(-0.2f);
        Frames(45);
        downhill[i] = body->Velocity().z;
        // An exact comparison: with gravity off and a push that has no y part, nothing may add
        // even a rounding error of vertical speed.
        EXPECT_EQ(body->Velocity().y, 0.0f);
        Remove();
    }
    // Shows that the ball really rolled along -z; two balls standing still would also have equal
    // speeds.
    ASSERT_LT(downhill[0], -1.0f);
    EXPECT_FLOAT_EQ(downhill[1], downhill[0]);
}

TEST_F(SteeringTest, ANegativeGripIsReportedByObjectAndFieldAndLeavesNoGrip) {
    // Capturing has to start before Build, since the complaint is written while the scene loads or
    // runs its first frame.
    testing::internal::CaptureStderr();
    Build(-3.0f);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("/Ball: SnowballMoveController._lateralGrip"), std::string::npos) << err;
    EXPECT_EQ(move->LateralGrip(), 0.0f);
}

std::string WindZone(const std::string& strength) {
    // An empty strength leaves the behaviour out altogether, so the zone is just a tagged trigger
    // and the default strength has to apply. That differs from "0", which is a behaviour with no
    // force.
    const std::string behaviour =
        strength.empty() ? "" : R"(, {"type": "WindZoneBehaviour", "_force": )" + strength + "}";
    // The box reaches 3 units each way from the ball's starting point, so the ball begins inside
    // the wind.
    return R"(, {"name": "Wind", "tag": "Wind", "transform": {"position": [0, 1, 0]},
       "components": [{"type": "Collider", "shape": "box", "size": [6, 6, 6], "isTrigger": true})" +
           behaviour + "]}";
}

TEST_F(SteeringTest, AWindZoneBlowsAtItsOwnStrengthOrTheDefaultOne) {
    struct Case {
        const char* strength;
        float force;
    };
    // The default zone must come first: its non-zero force is the divisor that sets perForce for
    // the others.
    const Case cases[] = {{"", GameControl::kWindForce}, {"2500", 2500.0f}, {"0", 0.0f}};
    float perForce = 0.0f;  // sideways speed gained per unit of strength, from the default zone
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("strength '") + c.strength + "'");
        Build(0.0f, WindZone(c.strength));
        Frames(15);
        // With no grip and no stroke, the wind is the only source of sideways speed.
        const float gained = body->Velocity().x;
        if (perForce == 0.0f) perForce = gained / c.force;
        ASSERT_GT(perForce, 0.0f);
        EXPECT_NEAR(gained, perForce * c.force, 1e-3f);
        Remove();
        // The zone is a separate root object that Remove leaves behind; left in place, it would
        // blow on the next case's ball as well.
        world.Destroy(*world.FindObject("Wind"));
        Frames(1);
    }
}

TEST_F(SteeringTest, ANegativeWindStrengthIsReportedAndTheDefaultBlows) {
    testing::internal::CaptureStderr();
    Build(0.0f, WindZone("-40"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("/Wind: WindZoneBehaviour._force"), std::string::npos) << err;
    EXPECT_EQ(world.FindObject("Wind")->Get<WindZoneBehaviour>()->Force(), GameControl::kWindForce);
}

// The shipped ball against the shipped wind: a finger dragged steadily against the gust at a
// screen width a second must carry the ball upwind, so no wind zone can sweep a player away.
TEST_F(SteeringTest, TheShippedBallOutsteersTheShippedWindAtAScreenWidthASecond) {
    const nlohmann::json& ballData = engine::Resources::LoadJson("Templates/Ball.json");
    const nlohmann::json& windData = engine::Resources::LoadJson("Templates/WindZone.json");
    nlohmann::json steering;
    // If the template has no such component, steering stays null and the is_object check stops the
    // test before its fields are read.
    for (const nlohmann::json& c : ballData["objects"][0]["components"])
        if (c["type"] == "SnowballMoveController") steering = c;
    // Falls back as the game does: the default strength stands if the template has no
    // WindZoneBehaviour or the behaviour gives no _force.
    float force = GameControl::kWindForce;
    for (const nlohmann::json& c : windData["objects"][0]["components"])
        if (c["type"] == "WindZoneBehaviour") force = c.value("_force", force);
    ASSERT_TRUE(steering.is_object());
    // The zero _yzVector takes away the downhill push, so the ball does not roll out of the zone,
    // and the 40-wide box leaves 20 units on either side for the sideways movement. This scene
    // bypasses Build, so body stays null here.
    ball = &Load(R"({"objects": [
      {"name": "Ball", "layer": "Ball", "transform": {"position": [0, 1, 0]},
       "components": [
        {"type": "RigidBody", "mass": 1, "isKinematic": false, "useGravity": false},
        {"type": "Collider", "shape": "sphere", "radius": 0.5},
        {"type": "SnowballMoveController", "DirectionSpeed": )" +
                 std::to_string(steering["DirectionSpeed"].get<int>()) + R"(, "_yzVector": [0, 0, 0],
         "_lateralGrip": )" +
                 std::to_string(steering.value("_lateralGrip", 0.0f)) + R"(},
        {"type": "GameControl"}]},
      {"name": "Wind", "tag": "Wind", "transform": {"position": [0, 1, 0]},
       "components": [{"type": "Collider", "shape": "box", "size": [40, 6, 6], "isTrigger": true},
                      {"type": "WindZoneBehaviour", "_force": )" +
                 std::to_string(force) + "}]}]}");
    move = ball->Get<SnowballMoveController>();
    Frames(30);  // the gust takes the ball first
    const float blown = ball->GetTransform().Position().x;
    ASSERT_GT(blown, 0.0f);
    // Rightward drags push the ball towards -x, against the gust. Forty-five steps of 1/60 take
    // the finger from 0.2 to 0.95, so the stroke stays on the screen.
    float x = 0.2f;
    move->OnScaledDragging({x, 0.7f});
    for (int i = 0; i < 45; ++i) {
        x += 1.0f / 60.0f;
        move->OnScaledDragging({x, 0.7f});
        Frames(1);
    }
    EXPECT_LT(ball->GetTransform().Position().x, blown) << "carried back upwind";
}

}  // namespace
