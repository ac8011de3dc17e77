/*
 * Checks the tween calls that animate transforms and UI components against values worked out by
 * hand. Each test builds objects in the fixture's own world, starts tweens on them and advances
 * time through TweenLibrary::Update, whose first argument is game time and whose second is real
 * time, so no frame loop is involved. Linear ease is set wherever a value part way is compared
 * with an exact expectation, because the fixture's default ease is OutQuad. Table-driven tests
 * kill the running tweens before each case, since the cases share one world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_library.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_rect.h"

using namespace engine;

namespace {

class ShortcutTest : public ::testing::Test {
protected:
    void SetUp() override {
        Tween::KillAll(world);
        Tween::SetDefaultEase(world, Ease::OutQuad);
    }
    void TearDown() override { Tween::KillAll(world); }

    Transform& MakeTransform(const char* name) { return world.CreateObject(name).GetTransform(); }
    // Advances game and real time together. The 1e-6 slack keeps a float sum that lands just short
    // of the target from adding an extra step: Run(0.5f, 0.125f) makes four updates.
    void Run(float seconds, float step) {
        for (float t = 0; t < seconds - 1e-6f; t += step) tweens.Update(step, step);
    }

    World world;
    // Bound to the library of `world`, so it must stay declared after it: members are initialised
    // in declaration order.
    TweenLibrary& tweens = TweenLibrary::Of(world);
};

struct PunchCase {
    int vibration;
    float elasticity;
};

TEST_F(ShortcutTest, PunchSwingsOutByThePunchAndSettlesExactlyAtTheStart) {
    const PunchCase cases[] = {{1, 1.0f}, {10, 1.0f}, {3, 0.5f}, {2, 0.0f}};
    for (const PunchCase& c : cases) {
        SCOPED_TRACE("vibration " + std::to_string(c.vibration) + " elasticity " +
                     std::to_string(c.elasticity));
        Tween::KillAll(world);
        Transform& t = MakeTransform("Punched");
        t.SetLocalScale({1.0f, 1.0f, 1.0f});
        t.SetLocalPosition({3.0f, 1.0f, 0.0f});
        Tween::PunchScale(t, {0.2f, 0.2f, 0.2f}, 1.0f, c.vibration, c.elasticity).SetEase(Ease::Linear);
        Tween::PunchPosition(t, {5.0f, 0.0f, 0.0f}, 1.0f, c.vibration, c.elasticity).SetEase(Ease::Linear);
        float most = 1.0f;
        float least = 1.0f;
        // Small steps sample the curve finely enough to catch its highest and lowest points within
        // the 1e-3 tolerance used below.
        for (int i = 0; i < 1000; ++i) {
            tweens.Update(0.001f, 0.001f);
            most = std::max(most, t.LocalScale().x);
            least = std::min(least, t.LocalScale().x);
        }
        // A thousand additions of 0.001f need not sum to exactly one second. This extra step
        // carries both punches past their end, so the start values can be compared exactly.
        tweens.Update(0.01f, 0.01f);
        EXPECT_EQ(t.LocalScale(), glm::vec3(1.0f));
        EXPECT_EQ(t.LocalPosition(), glm::vec3(3.0f, 1.0f, 0.0f));
        // The first half-swing reaches the whole punch whatever the vibration and elasticity, so
        // the peak is 1 + 0.2 in each case.
        EXPECT_NEAR(most, 1.2f, 1e-3f);
        // The first back-swing is the second half-swing: punch x (1 - 1 / (2 vibration)) x elasticity.
        const float back = 0.2f * (1.0f - 0.5f / static_cast<float>(c.vibration)) * c.elasticity;
        // Vibration 10 with elasticity 1 gives 0.2 x 0.95 = 0.19, a low of 0.81. Elasticity 0
        // gives no back-swing, so the low stays at 1.
        EXPECT_NEAR(least, 1.0f - back, 1e-3f);
    }
}

TEST_F(ShortcutTest, RealTimePunchShakesWhileTheGameIsPaused) {
    Transform& button = MakeTransform("TryAgain");
    Tween::PunchPosition(button, {5, 0, 0}, 1.0f, 10, 1.0f).SetRealTime();
    tweens.Update(0.0f, 0.02f);
    EXPECT_GT(button.LocalPosition().x, 0.5f);
    // Two seconds of game time is twice the punch's length, so a tween counting scaled time would
    // have ended here.
    for (int i = 0; i < 8; ++i) tweens.Update(0.25f, 0.0f);  // game time alone does not move it
    EXPECT_GT(button.LocalPosition().x, 0.5f);
    // These 1.25 s of real time, on top of the first 0.02 s, pass the one-second duration.
    for (int i = 0; i < 5; ++i) tweens.Update(0.0f, 0.25f);
    EXPECT_EQ(button.LocalPosition(), glm::vec3(0.0f));
}

struct JumpCase {
    float power;
    int jumps;
    float atSeconds;
    glm::vec3 expected;
};

TEST_F(ShortcutTest, JumpArcsRiseByThePowerAndLandOnTheEnd) {
    // Height follows a parabola over each hop: power 1 at a quarter of the way gives 4 x 0.25 x
    // 0.75 = 0.75. With two jumps a hop lasts half a second, so 0.25 s is the first peak and 0.5 s
    // is a touchdown at x = 2.
    const JumpCase cases[] = {
        {2.0f, 1, 0.5f, {2.0f, 2.0f, 0.0f}},   {-2.0f, 1, 0.5f, {2.0f, -2.0f, 0.0f}},
        {2.0f, 2, 0.25f, {1.0f, 2.0f, 0.0f}},  {2.0f, 2, 0.5f, {2.0f, 0.0f, 0.0f}},
        {1.0f, 1, 0.25f, {1.0f, 0.75f, 0.0f}}, {3.0f, 1, 1.0f, {4.0f, 0.0f, 0.0f}},
    };
    for (const JumpCase& c : cases) {
        SCOPED_TRACE("power " + std::to_string(c.power) + " at " + std::to_string(c.atSeconds));
        Tween::KillAll(world);
        Transform& t = MakeTransform("Jumper");
        Tween::LocalJump(t, {4, 0, 0}, c.power, c.jumps, 1.0f).SetEase(Ease::Linear);
        Run(c.atSeconds, 0.125f);
        EXPECT_NEAR(t.LocalPosition().x, c.expected.x, 1e-5f);
        EXPECT_NEAR(t.LocalPosition().y, c.expected.y, 1e-5f);
    }
}

TEST_F(ShortcutTest, WorldJumpAndMoveReachTheirWorldEndUnderAMovedParent) {
    SceneObject& parent = world.CreateObject("Parent");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    SceneObject& child = world.CreateObject("Child", &parent);
    SceneObject& jumper = world.CreateObject("Jumper", &parent);
    // Under this parent the world point (1, 2, 3) is local (-4.5, 1, 1.5), so a tween that wrote
    // the end as a local position would miss it.
    Tween::Move(child.GetTransform(), {1, 2, 3}, 0.5f);
    Tween::Jump(jumper.GetTransform(), {0, 0, 0}, 4.0f, 1, 1.0f).SetEase(Ease::Linear);
    Run(0.5f, 0.125f);
    EXPECT_NEAR(jumper.GetTransform().Position().y, 4.0f, 1e-4f);  // world height, not scaled by the parent
    // The move ended in the first half second and must hold its end while the jump finishes.
    Run(0.5f, 0.125f);
    const glm::vec3 moved = child.GetTransform().Position();
    EXPECT_NEAR(glm::distance(moved, glm::vec3(1, 2, 3)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(jumper.GetTransform().Position()), 0.0f, 1e-4f);
}

struct RotateCase {
    const char* name;
    glm::vec3 start;
    glm::vec3 end;
    RotateMode mode;
    glm::vec3 atHalf;  // Euler degrees half way, in 0..360
};

TEST_F(ShortcutTest, LocalRotateTakesTheShortestOrTheFullWay) {
    // From 350 to 30 the short way is 40 degrees through 0, so half way is 10. From 10 to 350 the
    // full way covers 340 degrees through 180. A full turn ends on its starting orientation, so
    // only the half-way check shows that it moved.
    const RotateCase cases[] = {
        {"needle through upright", {0, 0, 40}, {0, 0, -40}, RotateMode::Shortest, {0, 0, 0}},
        {"shortest across 0", {0, 0, 350}, {0, 0, 30}, RotateMode::Shortest, {0, 0, 10}},
        {"full turn", {0, 0, 0}, {0, 360, 0}, RotateMode::FullWay, {0, 180, 0}},
        {"full way the long side", {0, 0, 10}, {0, 0, 350}, RotateMode::FullWay, {0, 0, 180}},
    };
    for (const RotateCase& c : cases) {
        SCOPED_TRACE(c.name);
        Tween::KillAll(world);
        Transform& t = MakeTransform("Needle");
        t.SetLocalEulerDegrees(c.start);
        Tween::LocalRotate(t, c.end, 2.0f, c.mode).SetEase(Ease::Linear);
        Run(1.0f, 0.25f);
        const glm::quat expected = QuatFromEulerDegrees(c.atHalf);
        // A quaternion and its negation are the same rotation, so the absolute dot product is
        // compared with 1.
        EXPECT_NEAR(std::abs(glm::dot(t.LocalRotation(), expected)), 1.0f, 1e-5f);
        Run(1.0f, 0.25f);
        EXPECT_NEAR(std::abs(glm::dot(t.LocalRotation(), QuatFromEulerDegrees(c.end))), 1.0f, 1e-5f);
    }
}

TEST_F(ShortcutTest, LookAtTurnsToFaceThePointAndScaleReachesItsSize) {
    Transform& person = MakeTransform("Person");
    person.SetLocalPosition({1, 0, 1});
    // The point differs from the person's position only in x, so the final forward is (1, 0, 0)
    // and up stays vertical.
    Tween::LookAt(person, {5, 0, 1}, 0.5f);
    Tween::Scale(person, {2, 3, 4}, 0.5f);
    Run(0.25f, 0.125f);
    EXPECT_LT(person.Forward().x, 0.99f);  // still turning
    Run(0.25f, 0.125f);
    EXPECT_NEAR(glm::distance(person.Forward(), glm::vec3(1, 0, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(person.Up().y, 1.0f, 1e-4f);
    EXPECT_EQ(person.LocalScale(), glm::vec3(2, 3, 4));
}

TEST_F(ShortcutTest, UiShortcutsAnimateAlphaFillColourAndAnchoredPosition) {
    SceneObject& panel = world.CreateObject("Panel");
    UiGroup& group = panel.Add<UiGroup>();
    group.SetAlpha(0.0f);
    SceneObject& fillObject = world.CreateObject("Fill");
    Image& fill = fillObject.Add<Image>();
    fill.SetFillAmount(1.0f);
    fill.SetColor(Color(1, 1, 1, 1));
    Label& label = world.CreateObject("Text").Add<Label>();
    label.SetColor(Color(0, 0, 0, 1));
    UiRect& pointer = world.CreateObject("Pointer").Add<UiRect>();
    pointer.SetAnchoredPosition({30, 100});

    Tween::Fade(group, 1.0f, 0.5f).SetEase(Ease::Linear);
    Tween::FillAmount(fill, 0.0f, 0.5f).SetEase(Ease::Linear);
    Tween::ColorTo(fill, Color(1, 0, 0, 0.5f), 0.5f).SetEase(Ease::Linear);
    Tween::ColorTo(label, Color(1, 1, 1, 1), 0.5f).SetEase(Ease::Linear);
    // One loop takes 0.5 s from 100 to 60, so y is 80 at 0.25 s on the way down and 80 again at
    // 0.75 s. Only y is tweened, so x must keep its 30.
    Tween::AnchoredY(pointer, 60.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    Run(0.25f, 0.125f);
    EXPECT_FLOAT_EQ(group.Alpha(), 0.5f);
    EXPECT_FLOAT_EQ(fill.FillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(fill.GetColor().g, 0.5f);
    EXPECT_FLOAT_EQ(fill.GetColor().a, 0.75f);
    EXPECT_FLOAT_EQ(label.GetColor().r, 0.5f);
    EXPECT_FLOAT_EQ(pointer.AnchoredPosition().y, 80.0f);
    EXPECT_FLOAT_EQ(pointer.AnchoredPosition().x, 30.0f);
    Run(0.5f, 0.125f);  // 0.75: the yoyo is on its way back up
    EXPECT_FLOAT_EQ(group.Alpha(), 1.0f);
    EXPECT_FLOAT_EQ(fill.FillAmount(), 0.0f);
    EXPECT_FLOAT_EQ(pointer.AnchoredPosition().y, 80.0f);

    // The endless yoyo is the one tween left on the pointer. Left running, it would keep writing y
    // against the tween started next.
    EXPECT_EQ(Tween::KillTweensOf(pointer), 1);
    Tween::AnchoredPosition(pointer, {0, 0}, 0.25f);
    Run(0.25f, 0.125f);
    EXPECT_EQ(pointer.AnchoredPosition(), glm::vec2(0, 0));
}

}  // namespace
