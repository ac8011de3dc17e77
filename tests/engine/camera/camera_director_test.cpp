/*
 * Steps small worlds at a fixed frame time and checks which virtual camera the director picks and
 * how the main camera moves to it. Enabling, disabling and priority decide the choice; the
 * director then copies or blends position, rotation and field of view onto its own object. The
 * frame in which a switch is noticed shows progress 0, so half of a one-second blend takes 1 + 30
 * frames. The last tests cover CameraFollow, which moves the virtual camera itself, and the
 * loading of a director from scene data.
 */
#include "engine/camera/camera_director.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/camera/camera_follow.h"
#include "engine/camera/camera_module.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/data/data_error.h"
#include "engine/data/scene_loader.h"
#include "engine/render/camera.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class CameraDirectorTest : public ::testing::Test {
protected:
    // Camera and director sit on the same object, because the director drives that object's
    // transform and its Camera's field of view. The object belongs to the fixture's world, and so
    // does the returned reference.
    CameraDirector& MakeDirector(float blendSeconds, Ease ease = Ease::Linear) {
        SceneObject& main = world.CreateObject("Main Camera");
        main.Add<Camera>();
        CameraDirector& director = main.Add<CameraDirector>();
        director.blendSeconds = blendSeconds;
        director.blendEase.value = ease;
        return director;
    }
    // The camera is enabled as soon as it is added, so the order of calls decides ties. Its
    // priority is set only afterwards and must still count in the next frame.
    VirtualCamera& MakeCamera(const std::string& name, int priority, glm::vec3 position, float fov = 60.0f) {
        SceneObject& object = world.CreateObject(name);
        object.GetTransform().SetPosition(position);
        VirtualCamera& camera = object.Add<VirtualCamera>();
        camera.priority = priority;
        camera.fieldOfViewDegrees = fov;
        return camera;
    }
    // Sixty frames make one second. A float sum of sixty steps may fall just short of 1, so a test
    // that needs a blend to be over runs a frame more or allows a tolerance.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Frame(kFrame);
    }
    World world;
};

TEST_F(CameraDirectorTest, ShowsTheHighestPriorityThenTheMostRecentlyEnabled) {
    struct Case {
        const char* what;
        std::vector<int> priorities;   // cameras made in this order, all enabled
        std::vector<int> disable;      // then disabled, in this order
        std::vector<int> enableAgain;  // then enabled again, in this order
        int expected;                  // index of the live camera, -1 for none
    };
    // In the fourth case camera 0 was enabled first, but disabling and enabling it again makes it
    // the newest, so it wins the tie. In the fifth, camera 1 is the newest too but loses, since 10
    // is below 20: recency matters only between equal priorities.
    const std::vector<Case> cases = {
        {"highest priority wins", {5, 20, 10}, {}, {}, 1},
        {"a tie goes to the last enabled", {10, 10, 10}, {}, {}, 2},
        {"disabling the live camera falls back", {5, 20, 10}, {1}, {}, 2},
        {"re-enabling makes a camera the most recent", {10, 10, 10}, {0}, {0}, 0},
        {"a lower priority enabled later does not win", {20, 10}, {1}, {1}, 0},
        {"switch as the level does: disable one, enable the next", {10, 10, 10}, {1, 2}, {1}, 1},
        {"nothing enabled shows nothing", {10, 10}, {0, 1}, {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A world for each case, so that cameras and their enable order do not carry over.
        World local;
        SceneObject& main = local.CreateObject("Main Camera");
        main.Add<Camera>();
        CameraDirector& director = main.Add<CameraDirector>();
        std::vector<VirtualCamera*> cameras;
        for (std::size_t i = 0; i < c.priorities.size(); ++i) {
            SceneObject& o = local.CreateObject("Cam" + std::to_string(i));
            o.GetTransform().SetPosition({float(i), 0, 0});
            cameras.push_back(&o.Add<VirtualCamera>());
            cameras.back()->priority = c.priorities[i];
        }
        // All changes come before the first frame, so the result depends on the order of the calls
        // and not on what an earlier frame showed.
        for (int i : c.disable) cameras[i]->SetEnabled(false);
        for (int i : c.enableAgain) cameras[i]->SetEnabled(true);
        local.Frame(kFrame);
        EXPECT_EQ(director.LiveCamera(), c.expected < 0 ? nullptr : cameras[c.expected]);
        // The static choice and the director must agree, also when both are null.
        EXPECT_EQ(VirtualCamera::Choose(local), director.LiveCamera());
    }
}

TEST_F(CameraDirectorTest, TheFirstCameraIsShownAtOnceWithItsFieldOfView) {
    // The two-second blend must not apply here: there is no earlier camera to blend from, so the
    // first one is taken over in a single frame.
    CameraDirector& director = MakeDirector(2.0f);
    MakeCamera("Start", 10, {1, 2, 3}, 45.0f);
    Frames(1);
    EXPECT_FALSE(director.IsBlending());
    EXPECT_EQ(director.GetTransform().Position(), glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(director.Get<Camera>()->FieldOfView(), 45.0f);
}

TEST_F(CameraDirectorTest, ASwitchBlendsPositionAndFieldOfViewWithTheEase) {
    struct Case {
        Ease ease;
        float expectedAtMidpoint;  // eased progress at half the blend time
    };
    // Halfway, OutQuad gives 1 - 0.5^2 = 0.75 and InQuad 0.5^2 = 0.25. For OutQuad that puts the
    // camera at x = 7.5 with a field of view of 40 + 40 * 0.75 = 70 degrees.
    for (const Case c : {Case{Ease::Linear, 0.5f}, Case{Ease::OutQuad, 0.75f}, Case{Ease::InQuad, 0.25f}}) {
        SCOPED_TRACE(std::string(EaseName(c.ease)));
        World local;
        SceneObject& main = local.CreateObject("Main Camera");
        main.Add<Camera>();
        CameraDirector& director = main.Add<CameraDirector>();
        director.blendSeconds = 1.0f;
        director.blendEase.value = c.ease;
        SceneObject& a = local.CreateObject("A");
        VirtualCamera& start = a.Add<VirtualCamera>();
        start.fieldOfViewDegrees = 40.0f;
        SceneObject& b = local.CreateObject("B");
        b.GetTransform().SetPosition({10, 0, 0});
        VirtualCamera& player = b.Add<VirtualCamera>();
        player.fieldOfViewDegrees = 80.0f;
        // Both cameras have the default priority and this one was added later, so it would win the
        // tie if it stayed enabled.
        player.SetEnabled(false);
        local.Frame(kFrame);
        ASSERT_EQ(director.LiveCamera(), &start);

        start.SetEnabled(false);
        player.SetEnabled(true);
        local.Frame(kFrame);  // the switch frame: the blend starts here
        EXPECT_TRUE(director.IsBlending());
        EXPECT_NEAR(director.GetTransform().Position().x, 0.0f, 1e-4f) << "no jump on the switch";
        for (int i = 0; i < 30; ++i) local.Frame(kFrame);
        // Progress is the plain share of time, before easing, so it is 0.5 for all three cases.
        EXPECT_NEAR(director.BlendProgress(), 0.5f, 1e-3f);
        EXPECT_NEAR(director.GetTransform().Position().x, 10.0f * c.expectedAtMidpoint, 1e-2f);
        EXPECT_NEAR(director.Get<Camera>()->FieldOfView(), 40.0f + 40.0f * c.expectedAtMidpoint, 1e-2f);
        // 30 + 31 = 61 frames after the switch, one more than the blend needs, so rounding cannot
        // leave it unfinished.
        for (int i = 0; i < 31; ++i) local.Frame(kFrame);
        EXPECT_FALSE(director.IsBlending());
        EXPECT_NEAR(director.GetTransform().Position().x, 10.0f, 1e-4f);
        EXPECT_FLOAT_EQ(director.Get<Camera>()->FieldOfView(), 80.0f);
    }
}

TEST_F(CameraDirectorTest, RotationBlendsTheShortWayRound) {
    CameraDirector& director = MakeDirector(1.0f);
    VirtualCamera& a = MakeCamera("A", 10, {0, 0, 0});
    a.GetTransform().SetRotation(QuatFromEulerDegrees({0, 170, 0}));
    VirtualCamera& b = MakeCamera("B", 5, {0, 0, 0});
    b.GetTransform().SetRotation(QuatFromEulerDegrees({0, -170, 0}));
    Frames(1);
    // B has the lower priority and takes over only because A is disabled.
    a.SetEnabled(false);
    // One switch frame and thirty more bring the blend to its middle. The short way from 170 to
    // -170 degrees is 20 degrees, through 180; the long way would pass through 0 and give a
    // forward z of +1.
    Frames(31);
    const glm::vec3 forward = director.GetTransform().Forward();
    EXPECT_NEAR(forward.z, -1.0f, 1e-3f) << "halfway between 170 and -170 degrees is 180, not 0";
}

TEST_F(CameraDirectorTest, ASwitchMidBlendStartsFromWhatIsOnScreen) {
    CameraDirector& director = MakeDirector(1.0f);
    VirtualCamera& a = MakeCamera("A", 10, {0, 0, 0});
    VirtualCamera& b = MakeCamera("B", 5, {10, 0, 0});
    Frames(1);
    a.SetEnabled(false);  // to B
    Frames(31);
    const float midway = director.GetTransform().Position().x;
    ASSERT_NEAR(midway, 5.0f, 0.1f);
    // A has the higher priority, so enabling it is enough to win; B stays enabled throughout.
    a.SetEnabled(true);  // back to A before B was reached
    Frames(1);
    // The new blend starts at the current x of about 5. Starting from B's own position would make
    // the picture jump to 10.
    EXPECT_NEAR(director.GetTransform().Position().x, midway, 1e-3f);
    EXPECT_TRUE(director.IsBlending());
    // A turned-round blend takes the full second again, although only half the distance is left.
    Frames(60);
    EXPECT_NEAR(director.GetTransform().Position().x, 0.0f, 1e-4f);
    (void)b;
}

TEST_F(CameraDirectorTest, ZeroBlendTimeCuts) {
    CameraDirector& director = MakeDirector(0.0f);
    VirtualCamera& a = MakeCamera("A", 10, {0, 0, 0});
    MakeCamera("B", 5, {10, 0, 0});
    Frames(1);
    a.SetEnabled(false);
    // The switch and the arrival fall in the same frame, with no frame at the old position.
    Frames(1);
    EXPECT_FALSE(director.IsBlending());
    EXPECT_EQ(director.GetTransform().Position(), glm::vec3(10, 0, 0));
}

TEST_F(CameraDirectorTest, WithNoCameraEnabledTheMainCameraStaysPut) {
    CameraDirector& director = MakeDirector(1.0f);
    VirtualCamera& a = MakeCamera("A", 10, {3, 4, 5});
    Frames(1);
    a.SetEnabled(false);
    Frames(5);
    EXPECT_EQ(director.LiveCamera(), nullptr);
    // The last shown position remains. Neither the origin nor the disabled camera's later
    // movements may replace it.
    EXPECT_EQ(director.GetTransform().Position(), glm::vec3(3, 4, 5));
}

TEST_F(CameraDirectorTest, EachWorldChoosesAmongItsOwnCamerasOnly) {
    CameraDirector& director = MakeDirector(0.0f);
    VirtualCamera& mine = MakeCamera("Mine", 10, {1, 2, 3});
    World other;
    SceneObject& elsewhere = other.CreateObject("Elsewhere");
    elsewhere.GetTransform().SetPosition({9, 9, 9});
    // If the enabled cameras were kept in one list for all worlds, this one would win on priority
    // and on recency.
    elsewhere.Add<VirtualCamera>().priority = 50;  // higher and enabled later, but not of this world
    Frames(1);
    other.Frame(kFrame);
    EXPECT_EQ(director.LiveCamera(), &mine);
    EXPECT_EQ(director.GetTransform().Position(), glm::vec3(1, 2, 3));
    ASSERT_EQ(VirtualCamera::EnabledIn(other).size(), 1u);
    EXPECT_EQ(VirtualCamera::Choose(other), VirtualCamera::EnabledIn(other).front());
    // Disabling a camera must take it out of its own world's list and leave the other list
    // untouched.
    mine.SetEnabled(false);
    EXPECT_TRUE(VirtualCamera::EnabledIn(world).empty());
    EXPECT_EQ(VirtualCamera::EnabledIn(other).size(), 1u);
}

TEST_F(CameraDirectorTest, FollowKeepsTheWorldOffsetAndLooksAtTheTarget) {
    CameraDirector& director = MakeDirector(1.0f);
    SceneObject& ball = world.CreateObject("Ball");
    ball.GetTransform().SetPosition({0, 0, 100});
    VirtualCamera& camera = MakeCamera("Player", 10, {0, 0, 0});
    CameraFollow& follow = camera.Object().Add<CameraFollow>();
    follow.followOffset = {0, 5, 10};
    camera.follow = &ball;
    camera.lookAt = &ball;
    EXPECT_EQ(camera.GetCameraComponent<CameraFollow>(), &follow);
    Frames(1);
    // The ball's position plus the offset: (0, 0, 100) + (0, 5, 10). The exact comparison also
    // shows that the follow step runs before the director copies the camera, as otherwise the
    // picture would lag by a frame.
    EXPECT_EQ(director.GetTransform().Position(), glm::vec3(0, 5, 110));
    ball.GetTransform().SetPosition({2, 0, 50});
    follow.followOffset = {0, 8, 16};  // a bigger ball pulls the camera back
    Frames(1);
    // (2, 0, 50) + (0, 8, 16) = (2, 8, 66). Without damping, the new target and the new offset
    // both take full effect in one frame.
    EXPECT_EQ(director.GetTransform().Position(), glm::vec3(2, 8, 66));
    const glm::vec3 toBall = glm::normalize(glm::vec3(2, 0, 50) - glm::vec3(2, 8, 66));
    // Both vectors have length 1, so a dot product of 1 means that they point the same way.
    EXPECT_NEAR(glm::dot(director.GetTransform().Forward(), toBall), 1.0f, 1e-4f);
}

TEST_F(CameraDirectorTest, DampedFollowGlidesWithoutOvershoot) {
    MakeDirector(0.0f);
    SceneObject& ball = world.CreateObject("Ball");
    VirtualCamera& camera = MakeCamera("Player", 10, {0, 0, 0});
    CameraFollow& follow = camera.Object().Add<CameraFollow>();
    follow.followOffset = {0, 0, -10};
    follow.dampingSeconds = 0.5f;
    camera.follow = &ball;
    Frames(1);
    EXPECT_EQ(camera.GetTransform().Position(), glm::vec3(0, 0, -10)) << "snaps on the first frame";
    // The goal moves to z = 10 - 10 = 0, so the camera has ten units to cover, from -10.
    ball.GetTransform().SetPosition({0, 0, 10});
    float previous = -10.0f;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        const float z = camera.GetTransform().Position().z;
        // z may neither fall back nor pass the goal; the small margins only absorb float rounding.
        EXPECT_GT(z, previous - 1e-5f);
        EXPECT_LE(z, 0.0f + 1e-4f);
        previous = z;
    }
    // Each frame leaves exp(-kFrame / 0.5), about 0.967, of the gap. After 120 frames 10 *
    // exp(-4), about 0.183, remains. A plain step of kFrame / 0.5 per frame would leave about
    // 0.171, outside the tolerance.
    EXPECT_NEAR(previous, -10.0f * std::exp(-4.0f), 1e-3f) << "two seconds are four time constants";
}

TEST_F(CameraDirectorTest, ADisabledCameraIsNotMovedAndTheTypedLookupFindsNothingMissing) {
    MakeDirector(1.0f);
    SceneObject& ball = world.CreateObject("Ball");
    MakeCamera("End", 10, {0, 0, 0});
    VirtualCamera& player = MakeCamera("Player", 5, {1, 1, 1});
    player.Object().Add<CameraFollow>().followOffset = {0, 0, 5};
    player.follow = &ball;
    player.SetEnabled(false);
    Frames(3);
    // Following would have put the camera at (0, 0, 5).
    EXPECT_EQ(player.GetTransform().Position(), glm::vec3(1, 1, 1));
    // A component type that the object lacks gives null, not an exception.
    EXPECT_EQ(player.GetCameraComponent<Camera>(), nullptr);
}

TEST(CameraDataTest, TheBlendEaseIsReadByNameAndATypoNamesTheField) {
    // The loader finds component types by their registered names, so both registrations come
    // before the first document is loaded.
    RegisterCameraModule();
    ComponentRegistry::Register<Camera>("Camera");
    World world;
    const auto good = nlohmann::json::parse(R"({"objects": [{"name": "Main", "components": [
        {"type": "Camera"}, {"type": "CameraDirector", "blendSeconds": 2, "blendEase": "OutBack"}]}]})");
    const auto roots = SceneLoader::LoadDocument(world, good, "Scenes/Test.json");
    ASSERT_EQ(roots.size(), 1u);
    const auto* director = roots[0]->Get<CameraDirector>();
    ASSERT_NE(director, nullptr);
    EXPECT_EQ(director->blendEase.value, Ease::OutBack);
    EXPECT_FLOAT_EQ(director->blendSeconds, 2.0f);

    const auto bad = nlohmann::json::parse(R"({"objects": [{"name": "Main", "components": [
        {"type": "CameraDirector", "blendEase": "Bouncy"}]}]})");
    try {
        SceneLoader::LoadDocument(world, bad, "Scenes/Test.json");
        ADD_FAILURE() << "an unknown ease loaded";
    } catch (const DataError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("Scenes/Test.json"), std::string::npos) << message;
        EXPECT_NE(message.find("CameraDirector.blendEase"), std::string::npos) << message;
        // The wrong value itself must appear too, so that a typo can be found by searching the
        // scene file.
        EXPECT_NE(message.find("Bouncy"), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace engine
