// The ball's downhill push and steering on small scenes run at different frame rates: a
// second of play must move the ball the same whatever the frame rate.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/rigid_body.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/gameplay_fixture.h"
#include "game/gameplay/snowball_move_controller.h"

namespace {

constexpr float kDownhillForce = 5.0f;  // _yzVector's z, so the push is along -z
constexpr int kSteeringGain = 600;      // a DirectionSpeed; the shipped ball steers harder against its grip

// A free ball (dynamic, no gravity, no drag): the ball's own components move it, nothing else.
std::string FreeBallScene(float scale, float downhill) {
    const std::string s = std::to_string(scale);
    return R"({"objects": [
      {"name": "Ball", "layer": "Ball", "transform": {"position": [0, 1, 0], "scale": [)" +
           s + "," + s + "," + s + R"(]},
       "components": [
        {"type": "RigidBody", "mass": 1, "isKinematic": false, "useGravity": false},
        {"type": "Collider", "shape": "sphere", "radius": 0.5},
        {"type": "SnowballMoveController", "DirectionSpeed": )" +
           std::to_string(kSteeringGain) + R"(, "_yzVector": [0, 0, )" + std::to_string(downhill) + "]}]}]}";
}

class FrameRateTest : public GameplayFixture {
protected:
    void Build(float scale, float downhill) {
        ball = &Load(FreeBallScene(scale, downhill));
        body = ball->Get<engine::RigidBody>();
        move = ball->Get<SnowballMoveController>();
        world.Frame(0.0f);  // starts the components without a physics step, at any frame rate
    }
    // Frames of 1/framesPerSecond until `seconds` of game time have passed.
    void Play(int framesPerSecond, float seconds) {
        const int frames = static_cast<int>(std::lround(seconds * static_cast<float>(framesPerSecond)));
        for (int i = 0; i < frames; ++i) world.Frame(1.0f / static_cast<float>(framesPerSecond));
    }

    engine::SceneObject* ball = nullptr;
    engine::RigidBody* body = nullptr;
    SnowballMoveController* move = nullptr;
};

// The push was tuned as one added every frame at 60 frames a second, each acting over one
// 0.02 s step: 60 * F * 0.02 / m of speed a second, for every unit of the ball's size.
float TunedDownhillSpeed(float scale, float seconds) {
    return 60.0f * kDownhillForce * scale * 0.02f * seconds;
}

TEST_F(FrameRateTest, DownhillSpeedAfterTwoSecondsIsTheTunedOneAtAnyFrameRate) {
    struct Case {
        int framesPerSecond;
        float scale;
    };
    const Case cases[] = {{60, 1.0f}, {30, 1.0f}, {10, 1.0f}, {60, 2.0f}, {10, 2.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.framesPerSecond) + " fps, scale " + std::to_string(c.scale));
        Build(c.scale, kDownhillForce);
        Play(c.framesPerSecond, 2.0f);
        const float expected = TunedDownhillSpeed(c.scale, 2.0f);
        EXPECT_NEAR(-body->Velocity().z, expected, 0.01f * expected);
        EXPECT_NEAR(body->Velocity().x, 0.0f, 1e-4f);
        world.Destroy(*ball);
        world.Frame(0.0f);
    }
}

// While the game is paused nothing rolls, and nothing is stored up for the moment it goes on.
TEST_F(FrameRateTest, APauseStoresUpNoPushForWhenTheGameGoesOn) {
    Build(1.0f, kDownhillForce);
    Play(60, 0.5f);
    world.GetClock().SetScale(0.0f);
    Play(60, 1.0f);
    EXPECT_NEAR(-body->Velocity().z, TunedDownhillSpeed(1.0f, 0.5f), 0.01f) << "frozen while paused";
    world.GetClock().SetScale(1.0f);
    Play(60, 0.5f);
    EXPECT_NEAR(-body->Velocity().z, TunedDownhillSpeed(1.0f, 1.0f), 0.01f * TunedDownhillSpeed(1.0f, 1.0f));
}

TEST_F(FrameRateTest, ASteeringStrokeMovesTheBallAsFarAtTenFramesASecondAsAtSixty) {
    // The finger sweeps from 0.3 to 0.7 of the screen in 1.5 s, then rests; the ball is
    // looked at 2 s after the stroke began. Each frame reports the finger where it is then.
    struct Outcome {
        float speedX = 0.0f;
        float displacementX = 0.0f;
    };
    auto stroke = [&](int framesPerSecond) {
        Build(1.0f, 0.0f);
        const float startX = ball->GetTransform().Position().x;
        const float dt = 1.0f / static_cast<float>(framesPerSecond);
        const int frames = 2 * framesPerSecond;
        for (int i = 0; i <= frames; ++i) {
            const float t = static_cast<float>(i) * dt;
            const float finger = 0.3f + 0.4f * std::min(t / 1.5f, 1.0f);
            move->OnScaledDragging({finger, 0.5f});
            if (i < frames) world.Frame(dt);
        }
        const Outcome out{body->Velocity().x, ball->GetTransform().Position().x - startX};
        move->OnDragEnd(engine::PointerEventData{});
        world.Destroy(*ball);
        world.Frame(0.0f);
        return out;
    };
    const Outcome at60 = stroke(60);
    const Outcome at10 = stroke(10);
    // A finger moving right steers the ball towards -x: 0.4 of the screen at gain 600 for one
    // 0.02 s step each movement adds up to 4.8 units/s, whatever the number of movements.
    ASSERT_NEAR(at60.speedX, -0.4f * kSteeringGain * 0.02f, 0.01f);
    EXPECT_NEAR(at10.speedX, at60.speedX, 0.01f * std::abs(at60.speedX));
    // A slower frame reports the finger later, on average half a frame; nothing more.
    EXPECT_LT(at60.displacementX, -3.0f);
    EXPECT_NEAR(at10.displacementX, at60.displacementX, 0.06f * std::abs(at60.displacementX));
}

// A small ball fast through a lava patch and on into the finish area's entry, all within
// 0.1 s: it shrinks away in its first step there and reaches the entry a few steps later.
TEST_F(FrameRateTest, ABallThatShrinksAwayJustBeforeTheFinishAreaLosesAtAnyFrameRate) {
    for (const int framesPerSecond : {60, 10}) {
        SCOPED_TRACE(std::to_string(framesPerSecond) + " fps");
        engine::SceneObject& shrinking = Load(R"({"objects": [
          {"name": "Ball", "layer": "Ball", "transform": {"position": [0, 1, 0], "scale": [0.52, 0.52, 0.52]},
           "components": [
            {"type": "RigidBody", "mass": 1, "isKinematic": false, "useGravity": false},
            {"type": "Collider", "shape": "sphere", "radius": 0.5},
            {"type": "SnowballMoveController", "_yzVector": [0, 0, 0]},
            {"type": "SnowballScaleController", "PlusVector": [0, 0, 0], "GrowthAmount": 1,
             "_cameraDistanceRate": 100},
            {"type": "GameControl"}]},
          {"name": "Lava", "tag": "Lava", "transform": {"position": [0, 1, 0]},
           "components": [{"type": "Collider", "shape": "box", "size": [3, 3, 3], "isTrigger": true}]},
          {"name": "FinishAreaEntry", "transform": {"position": [0, 1, -2.4]},
           "components": [{"type": "Collider", "shape": "box", "size": [3, 3, 1], "isTrigger": true},
                          {"type": "GameEndTriggerBehaviour"}]}]})");
        world.Frame(0.0f);
        shrinking.Get<engine::RigidBody>()->SetVelocity({0.0f, 0.0f, -25.0f});
        Play(framesPerSecond, 0.1f);
        const GameControl* control = shrinking.Get<GameControl>();
        ASSERT_LT(shrinking.GetTransform().Position().z, -2.3f) << "the ball has reached the entry";
        EXPECT_LT(shrinking.GetTransform().LocalScale().x, GameControl::kLoseScale);
        EXPECT_TRUE(control->HasLost());
        // The level ends with this as its result: a ball that lost never starts the finish.
        EXPECT_FALSE(control->IsGameEndStarted);
        world.Destroy(shrinking);
        world.Destroy(*world.FindObject("Lava"));
        world.Destroy(*world.FindObject("FinishAreaEntry"));
        world.Frame(0.0f);
    }
}

}  // namespace
