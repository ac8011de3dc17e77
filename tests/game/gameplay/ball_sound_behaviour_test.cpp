// The ball's own sounds: the rolling loop follows the speed on the ground, and each hazard
// entered is heard once with its own sound.
#include "game/gameplay/ball_sound_behaviour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/data/event_log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/gameplay/gameplay_fixture.h"

namespace {

using nlohmann::json;

TEST(BallSound, RollVolumeRisesWithSpeedBetweenTheThresholds) {
    struct Case {
        float speed;
        float volume;
    };
    // Below or at the minimum of 2 the roll is silent, and from 12 on it stays at the maximum.
    // Between them it is linear: (7 - 2) / (12 - 2) * 0.5 = 0.25.
    for (const Case& c :
         {Case{0.0f, 0.0f}, Case{2.0f, 0.0f}, Case{7.0f, 0.25f}, Case{12.0f, 0.5f}, Case{30.0f, 0.5f}}) {
        EXPECT_NEAR(BallSoundBehaviour::RollVolumeFor(c.speed, 2.0f, 12.0f, 0.5f), c.volume, 1e-5f)
            << c.speed;
    }
    // With equal thresholds the ramp has zero width, so dividing by it must be avoided; 5 is above
    // the shared 4 and gets the full 0.3.
    EXPECT_EQ(BallSoundBehaviour::RollVolumeFor(5.0f, 4.0f, 4.0f, 0.3f), 0.3f);  // no ramp: full at once
}

class BallSoundTest : public GameplayFixture {
protected:
    // The base set-up comes first because the audio is installed on its world. The mixer is
    // reached through a static call, so whatever an earlier test left playing is stopped before
    // this one listens.
    void SetUp() override {
        GameplayFixture::SetUp();
        engine::Audio::Mixer().StopAll();
        engine::Audio::Install(world, engine::AudioOutput::Headless);
        // The listener holds this fixture's pointer, so TearDown has to remove it before the
        // fixture goes away.
        engine::EventLog::SetListener([this](const json& record) {
            if (record.value("event", "") == "sound_played") played.push_back(record["clip"]);
        });
    }
    void TearDown() override {
        engine::EventLog::SetListener(nullptr);
        engine::Audio::Shutdown();
        GameplayFixture::TearDown();
    }
    // A ball, kinematic or not, `height` above a ground plane, sliding along x at `speed`,
    // and three hazards (a fire of two colliders) it is told it entered.
    BallSoundBehaviour& Build(bool kinematic, float height, float speed) {
        // The ground's top is at y = 0, so a ball of radius 0.5 at height 0.55 hangs 0.05 above
        // it, and without gravity it stays there. The hazards lie 30 or more units off along z,
        // away from the ball's path along x, so the only entries are those the tests send.
        const std::string scene = R"({"objects": [
          {"name": "Ground", "layer": "Ground", "components": [
            {"type": "Collider", "shape": "box", "size": [400, 1, 40], "center": [0, -0.5, 0]}]},
          {"name": "Lava", "tag": "Lava", "transform": {"position": [0, 0, 30]}, "components": [
            {"type": "Collider", "shape": "box", "size": [1, 1, 1], "isTrigger": true}]},
          {"name": "Fire", "tag": "Fire", "transform": {"position": [0, 0, 33]}, "components": [
            {"type": "Collider", "shape": "box", "size": [1, 1, 1], "isTrigger": true}],
           "children": [{"name": "Flame", "tag": "Fire", "components": [
            {"type": "Collider", "shape": "box", "size": [1, 1, 1], "isTrigger": true}]}]},
          {"name": "Rock", "tag": "Obstacle", "transform": {"position": [0, 0, 36]}, "components": [
            {"type": "Collider", "shape": "box", "size": [1, 1, 1], "isTrigger": true}]},
          {"name": "Ball", "layer": "Ball", "transform": {"position": [0, )" +
                                  std::to_string(height) + R"(, 0]},
           "components": [
            {"type": "RigidBody", "mass": 1, "isKinematic": )" +
                                  (kinematic ? "true" : "false") + R"(, "useGravity": false},
            {"type": "Collider", "shape": "sphere", "radius": 0.5},
            {"type": "BallSoundBehaviour", "_rollMinSpeed": 2, "_rollFullSpeed": 12, "_rollMaxVolume": 0.5,
             "_hitRepeatSeconds": 0.3}]}]})";
        Load(scene);
        ball = world.FindObject("Ball");
        ball->Get<engine::RigidBody>()->SetVelocity({speed, 0.0f, 0.0f});
        return *ball->Get<BallSoundBehaviour>();
    }
    // Sends the entry straight to the ball without a physics step. The name must exist in the
    // scene and carry a collider, as both lookups are dereferenced unchecked.
    void Enter(const char* name) {
        world.SendTriggerEntered(*ball, *world.FindObject(name)->Get<engine::Collider>());
    }
    // Owned by the world and set anew by each Build; null before the first.
    engine::SceneObject* ball = nullptr;
    std::vector<std::string> played;
};

TEST_F(BallSoundTest, TheRollingLoopPlaysOnlyWhileRollingAndFollowsTheSpeed) {
    struct Case {
        const char* what;
        bool kinematic;
        float height;
        float speed;
        bool heard;
    };
    // The silent rows differ in what keeps them quiet: a speed of 1 under the minimum of 2, a ball
    // whose bottom is 2.5 above the ground, and a kinematic ball at rest.
    const Case cases[] = {
        {"rolling fast", false, 0.55f, 7.0f, true},
        {"rolling slowly", false, 0.55f, 1.0f, false},
        {"flying over the ground", false, 3.0f, 7.0f, false},
        {"waiting at the top", true, 0.55f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        played.clear();
        BallSoundBehaviour& sound = Build(c.kinematic, c.height, c.speed);
        Frames(2);
        EXPECT_EQ(sound.IsRolling(), c.heard);
        EXPECT_EQ(sound.RollVolume() > 0.0f, c.heard);
        EXPECT_EQ(played == std::vector<std::string>{"Sounds/Roll.json"}, c.heard);
        if (c.heard) {
            // Volume changes by 0.05 per unit of speed here, so the tolerance allows the ball to
            // be about 1 unit/s off 7.
            EXPECT_NEAR(sound.RollVolume(), 0.25f, 0.05f);  // about half-way from 2 to 12 units/s
            ball->Get<engine::RigidBody>()->SetVelocity({30.0f, 0.0f, 0.0f});
            Frames(1);
            EXPECT_NEAR(sound.RollVolume(), 0.5f, 1e-5f);
            ball->SetActive(false);  // the level's ball goes away: so does its sound
            EXPECT_FALSE(sound.IsRolling());
        }
        // Loops over a copy of the roots, so destroying them cannot disturb the list being walked.
        for (engine::SceneObject* root : std::vector<engine::SceneObject*>(world.Roots()))
            world.Destroy(*root);
        Frames(1);
    }
}

TEST_F(BallSoundTest, EachHazardIsHeardOnceWithItsOwnSound) {
    // A kinematic ball at rest makes no rolling sound, so the list holds hazard clips alone.
    Build(true, 0.55f, 0.0f);
    Enter("Lava");
    Enter("Fire");
    world.SendTriggerEntered(*ball, *world.FindObject("Flame")->Get<engine::Collider>());  // the same fire
    Enter("Rock");
    Enter("Rock");  // the same rock at once
    Frames(1);
    EXPECT_EQ(played,
              (std::vector<std::string>{"Sounds/Sizzle.json", "Sounds/Crackle.json", "Sounds/Crunch.json"}));
    // Longer than the 0.3 s of _hitRepeatSeconds, within which a repeated hit stays silent.
    Frames(30);  // half a second on: the same rock again is a new hit
    played.clear();
    Enter("Rock");
    Enter("Ground");  // untagged: silent
    Frames(1);
    EXPECT_EQ(played, std::vector<std::string>{"Sounds/Crunch.json"});
}

}  // namespace
