// The ball's steering, growth, hazards and zone reactions on small scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/camera/camera_follow.h"
#include "engine/core/time.h"
#include "engine/data/event_log.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/prefs.h"
#include "game/core/game_data.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/gameplay_fixture.h"
#include "game/gameplay/input_controller.h"
#include "game/gameplay/snowball_move_controller.h"
#include "game/gameplay/snowball_scale_controller.h"

namespace {

// A ball floating in place (dynamic, no gravity) so that zones and forces act on it alone.
std::string BallScene(float scale, const std::string& zones, float x = 0.0f) {
    const std::string s = std::to_string(scale);
    const std::string px = std::to_string(x);
    return R"({"objects": [
      {"name": "Ball", "layer": "Ball", "transform": {"position": [)" +
           px + R"(, 1, 0], "scale": [)" + s + "," + s + "," + s +
           R"(]},
       "components": [
        {"type": "RigidBody", "mass": 1, "isKinematic": false, "useGravity": false},
        {"type": "Collider", "shape": "sphere", "radius": 0.5},
        {"type": "SnowballMoveController", "DirectionSpeed": 10, "_yzVector": [0, 0, 0]},
        {"type": "SnowballScaleController", "PlusVector": [0.5, 0.5, 0.5], "GrowthAmount": 1,
         "_cameraDistanceRate": 100},
        {"type": "GameControl"}]})" +
           zones + "]}";
}

std::string Zone(const std::string& name, const std::string& tag, float z, float x = 0.0f,
                 const glm::vec3& eulerDegrees = glm::vec3(0.0f)) {
    return R"(, {"name": ")" + name + R"(", "tag": ")" + tag + R"(", "transform": {"position": [)" +
           std::to_string(x) + ", 1, " + std::to_string(z) + R"(], "rotation": [)" +
           std::to_string(eulerDegrees.x) + ", " + std::to_string(eulerDegrees.y) + ", " +
           std::to_string(eulerDegrees.z) + R"(]},
       "components": [{"type": "Collider", "shape": "box", "size": [3, 3, 3], "isTrigger": true}]})";
}

class BallTest : public GameplayFixture {
protected:
    void Build(float scale, const std::string& zones = "", float x = 0.0f) {
        ball = &Load(BallScene(scale, zones, x));
        body = ball->Get<engine::RigidBody>();
        move = ball->Get<SnowballMoveController>();
        grow = ball->Get<SnowballScaleController>();
        control = ball->Get<GameControl>();
    }
    float Scale() const { return ball->GetTransform().LocalScale().x; }
    void MoveTo(float z) { body->Teleport({0, 1, z}, glm::quat(1, 0, 0, 0)); }

    engine::SceneObject* ball = nullptr;
    engine::RigidBody* body = nullptr;
    SnowballMoveController* move = nullptr;
    SnowballScaleController* grow = nullptr;
    GameControl* control = nullptr;
};

TEST_F(BallTest, EachDragMovementSteersByTheChangeOfItsPosition) {
    Build(1.0f);
    struct Case {
        float x;
        float accelerationX;
    };
    const Case stroke[] = {{0.5f, 0.0f}, {0.6f, -1.0f}, {0.55f, 0.5f}};
    for (const Case& c : stroke) {
        move->OnScaledDragging({c.x, 0.5f});
        EXPECT_NEAR(move->TargetVector().x, c.accelerationX, 1e-5f) << "x = " << c.x;
        EXPECT_EQ(move->TargetVector().y, 0.0f);
        EXPECT_EQ(move->TargetVector().z, 0.0f);
    }
    // The three accelerations add up for the next step: (0 - 1 + 0.5) * 0.02.
    EXPECT_NEAR(body->PendingVelocityChange().x, -0.5f * engine::Time::FixedDeltaSeconds(), 1e-6f);
    // A new stroke starts from its own first position.
    move->OnDragEnd(engine::PointerEventData{});
    move->OnScaledDragging({0.9f, 0.5f});
    EXPECT_EQ(move->TargetVector().x, 0.0f);
}

TEST_F(BallTest, TheFirstDragReleasesTheBallOnceAfterThePush) {
    std::vector<std::string> events;
    engine::EventLog::SetListener([&](const nlohmann::json& record) { events.push_back(record["event"]); });
    Build(1.0f);
    move->OnScaledDragging({0.5f, 0.5f});
    EXPECT_TRUE(move->HasStarted());
    Frames(30);  // half a second: still being pushed
    EXPECT_FALSE(move->IsReleased());
    move->OnDragEnd(engine::PointerEventData{});
    move->OnScaledDragging({0.4f, 0.5f});
    Frames(60);
    EXPECT_TRUE(move->IsReleased());
    engine::EventLog::SetListener(nullptr);
    EXPECT_EQ(std::count(events.begin(), events.end(), "ball_released"), 1);
}

TEST_F(BallTest, MassFollowsTheSizeWithinItsLimits) {
    struct Case {
        float scaleX;
        float mass;
    };
    for (const Case& c : {Case{1.0f, 0.5f}, Case{5.0f, 1.4f}, Case{10.0f, 2.0f}}) {
        EXPECT_NEAR(SnowballScaleController::MassFor(c.scaleX, 0.02f), c.mass, 1e-5f) << c.scaleX;
    }
}

// Snow on a ground box whose trigger reaches far above it, as the level pieces do.
const char* kSnowGround = R"(, {"name": "SnowGround", "tag": "Snow", "layer": "Ground",
     "transform": {"position": [0, 0, 0]},
     "components": [{"type": "Collider", "shape": "box", "size": [20, 1, 20]},
                    {"type": "Collider", "shape": "box", "size": [20, 12, 20], "isTrigger": true,
                     "center": [0, 6, 0]}]})";

TEST_F(BallTest, SnowGrowsABallOnTheGroundAndMakesItHeavier) {
    ball = &Load(R"({"objects": [{"name": "Ball", "layer": "Ball", "transform": {"position": [0, 1, 0]},
       "components": [
        {"type": "RigidBody", "mass": 1, "isKinematic": false, "useGravity": true},
        {"type": "Collider", "shape": "sphere", "radius": 0.5},
        {"type": "SnowballScaleController", "PlusVector": [0.5, 0.5, 0.5], "GrowthAmount": 1,
         "_cameraDistanceRate": 100}]})" +
                 std::string(kSnowGround) + "]}");
    body = ball->Get<engine::RigidBody>();
    Frames(60);
    EXPECT_GT(Scale(), 1.5f);  // 2 * 0.5 per second of contact, less the first step's entry
    EXPECT_NEAR(body->Mass(), SnowballScaleController::MassFor(Scale(), 0.02f), 1e-4f);
}

// The trigger is 12 units high: a ball held in it above the snow must not gather any.
TEST_F(BallTest, ABallHeldAboveTheSnowInsideItsTriggerDoesNotGrow) {
    const float heightsAboveGround[] = {1.0f, 3.0f, 9.0f};  // of the ball's bottom, in units
    for (const float h : heightsAboveGround) {
        SCOPED_TRACE(h);
        ball = &Load(R"({"objects": [{"name": "Ball", "layer": "Ball", "transform": {"position": [0, )" +
                     std::to_string(1.0f + h) + R"(, 0]},
           "components": [
            {"type": "RigidBody", "mass": 1, "isKinematic": true, "useGravity": false},
            {"type": "Collider", "shape": "sphere", "radius": 0.5},
            {"type": "SnowballScaleController", "PlusVector": [0.5, 0.5, 0.5], "GrowthAmount": 1,
             "_cameraDistanceRate": 100}]})" +
                     std::string(kSnowGround) + "]}");
        Frames(60);
        EXPECT_EQ(Scale(), 1.0f);
        world.Destroy(*ball);
        world.Destroy(*world.FindObject("SnowGround"));
        Frames(1);
    }
}

TEST_F(BallTest, LavaShrinksFromJustAboveTheLimitToBelowItInOneStep) {
    Build(0.52f, Zone("Lava", "Lava", 0));
    std::vector<float> sizes;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        if (sizes.empty() || sizes.back() != Scale()) sizes.push_back(Scale());
    }
    ASSERT_EQ(sizes.size(), 2u) << "one shrinking step, then nothing";
    EXPECT_NEAR(sizes[1], 0.46f, 1e-5f);
    EXPECT_TRUE(control->HasLost());
    EXPECT_FALSE(body->UseGravity());
}

TEST_F(BallTest, ABallOfExactlyHalfSizeNeitherShrinksNorLoses) {
    const char* tags[] = {"Lava", "Fire", "Obstacle", "Snow"};
    std::vector<engine::SceneObject*> balls;
    for (int i = 0; i < 4; ++i) {
        const float x = 20.0f * static_cast<float>(i);  // far apart: each ball meets its own zone only
        Build(0.5f, Zone(std::string("Zone") + tags[i], tags[i], 0, x), x);
        balls.push_back(ball);
    }
    Frames(20);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(balls[i]->GetTransform().LocalScale().x, 0.5f) << tags[i];
        EXPECT_FALSE(balls[i]->Get<GameControl>()->HasLost()) << tags[i];
    }
}

TEST_F(BallTest, IceStopsGrowthForFiveSecondsAndIgnoresASecondPatch) {
    Build(1.0f, Zone("Ice1", "Ice", 0) + Zone("Ice2", "Ice", 20));
    const glm::vec3 growth = grow->PlusVector;
    Frames(3);
    ASSERT_TRUE(control->IsIce());
    EXPECT_EQ(grow->PlusVector, glm::vec3(0.0f));
    Frames(120);  // two seconds in, the second patch
    MoveTo(20);
    Frames(3);
    EXPECT_TRUE(control->IsIce());
    Frames(60 * 3);  // about 5.1 s after the first patch: the effect is over, not extended
    EXPECT_FALSE(control->IsIce());
    EXPECT_EQ(grow->PlusVector, growth);
}

TEST_F(BallTest, ASpeedPadKicksOnceAndSwitchesItselfOff) {
    Build(2.0f, Zone("Pad", "Speed", 0));
    Frames(4);  // entered at the end of one step, the kick applies at the next
    engine::SceneObject* pad = world.FindObject("Pad");
    EXPECT_EQ(pad, nullptr) << "the pad deactivates on the first contact";
    // 2 * 5000 * 0.02 as an acceleration over one 0.02 s step: 4 units/s back.
    EXPECT_NEAR(body->Velocity().z, -4.0f, 0.05f);
    body->SetVelocity(glm::vec3(0.0f));
    MoveTo(10);
    Frames(2);
    MoveTo(0);
    Frames(2);
    EXPECT_NEAR(body->Velocity().z, 0.0f, 0.05f);
}

TEST_F(BallTest, WindPushesSidewaysWhileTheBallStaysInIt) {
    Build(1.0f, Zone("Wind", "Wind", 0));
    Frames(6);
    const float before = body->Velocity().x;
    Frames(12);  // 0.2 s inside (the ball has not blown out yet): 10 steps of 1000 * 0.02 units/s²
    EXPECT_NEAR(body->Velocity().x - before, 4.0f, 0.41f);
    EXPECT_NEAR(body->Velocity().z, 0.0f, 1e-3f);
}

// The zones' cues turn with the zone, so the push must too: wind along the zone's own +x,
// a pad along its own forward (-z), level with the ground whatever the run's tilt.
TEST_F(BallTest, WindAndSpeedPadsActAlongTheirOwnRotation) {
    struct Case {
        glm::vec3 euler;
        float headingDegrees;  // the zone's turn about the vertical
    };
    const Case cases[] = {{{0, 0, 0}, 0},     {{0, 90, 0}, 90}, {{0, 180, 0}, 180},
                          {{0, -35, 0}, -35}, {{-12, 0, 0}, 0}, {{0, 150, 0}, 150}};
    float unrotatedWind = 0.0f;
    float unrotatedKick = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headingDegrees);
        const float h = glm::radians(c.headingDegrees);
        const glm::vec3 windAxis{std::cos(h), 0.0f, -std::sin(h)};
        const glm::vec3 padAxis{-std::sin(h), 0.0f, -std::cos(h)};

        Build(1.0f, Zone("Wind", "Wind", 0, 0, c.euler));
        Frames(12);
        const glm::vec3 wind = body->Velocity();
        ASSERT_GT(glm::length(wind), 0.0f);
        EXPECT_GT(glm::dot(glm::normalize(wind), windAxis), 0.9999f);
        if (unrotatedWind == 0.0f) unrotatedWind = glm::length(wind);
        EXPECT_NEAR(glm::length(wind), unrotatedWind, 1e-3f * unrotatedWind);
        world.Destroy(*ball);
        world.Destroy(*world.FindObject("Wind"));
        Frames(1);

        Build(1.0f, Zone("Pad", "Speed", 0, 0, c.euler));
        Frames(4);
        const glm::vec3 kick = body->Velocity();
        ASSERT_GT(glm::length(kick), 0.0f);
        EXPECT_GT(glm::dot(glm::normalize(kick), padAxis), 0.9999f);
        if (unrotatedKick == 0.0f) unrotatedKick = glm::length(kick);
        EXPECT_NEAR(glm::length(kick), unrotatedKick, 1e-3f * unrotatedKick);
        world.Destroy(*ball);
        Frames(1);
    }
}

TEST_F(BallTest, ATapStartsTheRunOnceAndASecondTapDoesNothingMore) {
    int released = 0;
    engine::EventLog::SetListener([&](const nlohmann::json& record) {
        if (record["event"] == "ball_released") ++released;
    });
    Build(1.0f);
    ASSERT_FALSE(move->HasStarted());
    InputController::PointerUp.Raise();
    EXPECT_TRUE(move->HasStarted());
    Frames(90);  // past the hero's push
    EXPECT_TRUE(move->IsReleased());
    const glm::vec3 afterFirst = body->Velocity();
    InputController::PointerUp.Raise();
    Frames(90);
    engine::EventLog::SetListener(nullptr);
    EXPECT_EQ(released, 1);
    // No second release push: the floating ball keeps the speed of the first.
    EXPECT_NEAR(glm::length(body->Velocity() - afterFirst), 0.0f, 1e-3f);
}

// The player camera backs away along its own offset as the ball grows and comes back in as
// it shrinks, so the view keeps its angle and the framing the level set at the start size.
TEST_F(BallTest, TheCameraDistanceGrowsWithTheBallAndShrinksBack) {
    ball = &Load(R"({"objects": [{"name": "Ball", "layer": "Ball", "transform": {"position": [0, 1, 0]},
       "components": [
        {"type": "RigidBody", "mass": 1, "isKinematic": true, "useGravity": false},
        {"type": "Collider", "shape": "sphere", "radius": 0.5},
        {"type": "SnowballScaleController", "PlusVector": [0.5, 0.5, 0.5], "GrowthAmount": 1,
         "_cameraDistanceRate": 200}]})" +
                 std::string(kSnowGround) + Zone("Lava", "Lava", 40) + R"(,
      {"name": "PlayerCam", "id": "player", "components": [{"type": "VirtualCamera"},
        {"type": "CameraFollow", "followOffset": [0, 4.2, 10]}]},
      {"name": "StartCam", "id": "start", "components": [{"type": "VirtualCamera"}]},
      {"name": "EndCam", "id": "end", "components": [{"type": "VirtualCamera"}]},
      {"name": "Cameras", "components": [{"type": "CameraController",
        "_cameraDictionary": {"keyData": [0, 1, 2], "valueData": ["@player", "@start", "@end"]}}]}]})");
    body = ball->Get<engine::RigidBody>();
    auto* follow = world.FindObject("PlayerCam")->Get<engine::CameraFollow>();
    const glm::vec3 start = follow->followOffset;
    const auto distance = [&] { return glm::length(follow->followOffset); };
    std::vector<float> sizes{Scale()};
    std::vector<float> distances{distance()};
    for (int second = 0; second < 2; ++second) {  // on snow: growing
        Frames(60);
        sizes.push_back(Scale());
        distances.push_back(distance());
    }
    MoveTo(40);
    for (int i = 0; i < 4; ++i) {  // in lava: shrinking to below the start size
        Frames(15);
        sizes.push_back(Scale());
        distances.push_back(distance());
    }
    ASSERT_LT(sizes.back(), sizes.front());
    for (std::size_t i = 1; i < sizes.size(); ++i) {
        SCOPED_TRACE("size " + std::to_string(sizes[i - 1]) + " -> " + std::to_string(sizes[i]));
        ASSERT_NE(sizes[i], sizes[i - 1]);
        EXPECT_EQ(sizes[i] > sizes[i - 1], distances[i] > distances[i - 1]);
        EXPECT_GT(glm::dot(glm::normalize(follow->followOffset), glm::normalize(start)), 0.9999f);
    }
    EXPECT_LT(distances.back(), glm::length(start)) << "a ball below its start size is seen from closer";
}

class DurabilityTest : public BallTest {
protected:
    void SetUp() override {
        BallTest::SetUp();
        engine::Prefs::EraseAll();
    }
    void TearDown() override {
        engine::Prefs::EraseAll();
        BallTest::TearDown();
    }
    // A floating ball at `x` with a downhill force along -z and durability bought up to
    // `level`; balls far apart share one world, so they all see the same physics steps.
    engine::SceneObject& BuildAtLevel(int level, float x, const std::string& zones = "") {
        GameData::SetSnowballDurabilityUpgradeLevel(level);
        return Load(R"({"objects": [{"name": "Ball", "layer": "Ball", "transform": {"position": [)" +
                    std::to_string(x) + R"(, 1, 0]},
           "components": [
            {"type": "RigidBody", "mass": 1, "isKinematic": false, "useGravity": false},
            {"type": "Collider", "shape": "sphere", "radius": 0.5},
            {"type": "SnowballMoveController", "DirectionSpeed": 10, "_yzVector": [0, 0, 2]},
            {"type": "SnowballScaleController", "PlusVector": [0, 0, 0], "GrowthAmount": 1,
             "_cameraDistanceRate": 100, "_hazardLossCutPerLevel": 0.1},
            {"type": "GameControl"}]})" +
                    zones + "]}");
    }
    static float Speed(const engine::SceneObject& b) {
        return glm::length(b.Get<engine::RigidBody>()->Velocity());
    }
    static float Size(const engine::SceneObject& b) { return b.GetTransform().LocalScale().x; }
};

// Durability used to add mass that divided the downhill force: a paid upgrade that slowed the ball.
TEST_F(DurabilityTest, DurabilityNeverSlowsTheBall) {
    const int levels[] = {1, 2, 5, 10, 30};
    std::vector<engine::SceneObject*> balls;
    for (const int level : levels)
        balls.push_back(&BuildAtLevel(level, 20.0f * static_cast<float>(balls.size())));
    // Bought while the ball waits at the top: the same.
    engine::SceneObject& boughtNow = BuildAtLevel(1, 20.0f * static_cast<float>(balls.size()));
    for (int i = 0; i < 4; ++i) boughtNow.Get<SnowballMoveController>()->OnDurabilityUpgradeOccured();
    balls.push_back(&boughtNow);
    Frames(30);
    const float baseSpeed = Speed(*balls[0]);
    const float baseMass = balls[0]->Get<engine::RigidBody>()->Mass();
    ASSERT_GT(baseSpeed, 0.0f);
    for (std::size_t i = 1; i < balls.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_GT(balls[i]->Get<engine::RigidBody>()->Mass(), baseMass)
            << "durability still makes the ball heavier";
        EXPECT_GE(Speed(*balls[i]), baseSpeed * (1.0f - 1e-4f));
    }
}

TEST_F(DurabilityTest, EachDurabilityLevelLosesLessSizeInAHazard) {
    const int levels[] = {1, 2, 5, 10};
    std::vector<engine::SceneObject*> balls;
    for (const int level : levels) {
        const float x = 20.0f * static_cast<float>(balls.size());
        balls.push_back(&BuildAtLevel(level, x, Zone("Lava" + std::to_string(level), "Lava", 0, x)));
    }
    // A purchase during the level counts at once: a level-1 ball bought up to level 2.
    const float x = 20.0f * static_cast<float>(balls.size());
    engine::SceneObject& boughtNow = BuildAtLevel(1, x, Zone("LavaBought", "Lava", 0, x));
    boughtNow.Get<SnowballScaleController>()->AddDurabilityLevel();
    Frames(6);
    float previousLoss = 0.0f;
    for (std::size_t i = 0; i < balls.size(); ++i) {
        SCOPED_TRACE(levels[i]);
        const float loss = 1.0f - Size(*balls[i]);
        EXPECT_GT(loss, 0.0f);
        if (i > 0) {
            EXPECT_LT(loss, previousLoss);
        }
        previousLoss = loss;
    }
    EXPECT_NEAR(1.0f - Size(boughtNow), 1.0f - Size(*balls[1]), 1e-6f);
}

TEST_F(DurabilityTest, AHazardLossCutOutsideZeroToOneIsReportedAndIgnored) {
    for (const char* cut : {"1.0", "-0.2", "7"}) {
        SCOPED_TRACE(cut);
        GameData::SetSnowballDurabilityUpgradeLevel(10);
        testing::internal::CaptureStderr();
        engine::SceneObject& bad = Load(R"({"objects": [{"name": "Ball", "layer": "Ball",
           "components": [{"type": "SnowballScaleController", "_hazardLossCutPerLevel": )" +
                                        std::string(cut) + "}]}]}");
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("/Ball: SnowballScaleController._hazardLossCutPerLevel"), std::string::npos)
            << err;
        EXPECT_EQ(bad.Get<SnowballScaleController>()->HazardLossFactor(), 1.0f);
        world.Destroy(bad);
        Frames(1);
    }
}

// Growth per level is the ball's to set: at the first level nothing, then that much for
// every level stored or bought; a ball that sets none keeps the old hundredth.
TEST_F(DurabilityTest, EachGrowthLevelAddsTheGrowthPerLevelTheBallSets) {
    struct Case {
        int storedLevel;
        std::string perLevelField;
        float perLevel;
    };
    const Case cases[] = {{1, R"(, "_growthPerUpgradeLevel": 0.05)", 0.05f},
                          {5, R"(, "_growthPerUpgradeLevel": 0.05)", 0.05f},
                          {5, "", SnowballScaleController::kGrowthPerUpgradeLevel}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.storedLevel) + c.perLevelField);
        GameData::SetSnowballGrowthRateUpgradeLevel(c.storedLevel);
        engine::SceneObject& b = Load(R"({"objects": [{"name": "Ball", "layer": "Ball",
           "components": [
            {"type": "RigidBody", "mass": 1, "isKinematic": true},
            {"type": "Collider", "shape": "sphere", "radius": 0.5},
            {"type": "SnowballMoveController", "DirectionSpeed": 10, "_yzVector": [0, 0, 0]},
            {"type": "SnowballScaleController", "PlusVector": [0.1, 0.1, 0.1], "GrowthAmount": 1,
             "_cameraDistanceRate": 100)" +
                                      c.perLevelField + "}]}]}");
        auto* scale = b.Get<SnowballScaleController>();
        const float stored = 1.0f + c.perLevel * static_cast<float>(c.storedLevel - 1);
        EXPECT_NEAR(scale->GrowthAmount, stored, 1e-5f);
        EXPECT_NEAR(scale->PlusVector.x, 0.1f * stored, 1e-5f);
        b.Get<SnowballMoveController>()->OnGrowthUpgradeOccured();
        EXPECT_NEAR(scale->GrowthAmount, stored + c.perLevel, 1e-5f) << "a purchase adds one level's worth";
        world.Destroy(b);
        Frames(1);
    }
}

}  // namespace
