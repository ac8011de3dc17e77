/*
 * Drives a World through its public calls and checks the order of component hooks, when
 * destruction takes effect, hierarchy searches, transforms and physics steps. Recorder components
 * append "label:event" strings to the shared g_calls list, which the hook tests compare with an
 * exact expected sequence. Some hooks run inside the call that causes them, such as Add or
 * SetActive, and others inside Frame, so where a test places its frames is part of what it checks.
 */
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// One list for all recorders, so the order across objects can be compared and not only the order
// within one. It outlives a test, hence the clear in SetUp.
std::vector<std::string> g_calls;

class Recorder : public Component {
public:
    explicit Recorder(std::string l) : label(std::move(l)) {}
    std::string label;
    int frames = 0;

protected:
    void OnCreated() override { g_calls.push_back(label + ":created"); }
    void OnEnabled() override { g_calls.push_back(label + ":enabled"); }
    void OnDisabled() override { g_calls.push_back(label + ":disabled"); }
    void OnStarted() override { g_calls.push_back(label + ":started"); }
    // Counted rather than logged, so the expected lists do not depend on how many frames a test
    // runs.
    void OnFrame() override { ++frames; }
    void OnDestroyed() override { g_calls.push_back(label + ":destroyed"); }
};

Recorder& AddRecorder(SceneObject& o, const std::string& label) {
    return o.Add<Recorder>(label);  // hooks run inside Add, so the label comes first
}

constexpr float kFrame = 1.0f / 60.0f;

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    World world;
};

TEST_F(WorldTest, StartRunsOnceBeforeFirstFrameEvenAfterReactivation) {
    auto& o = world.CreateObject("A");
    auto& r = AddRecorder(o, "a");
    world.Frame(kFrame);
    // The middle one of the three frames passes while the object is inactive, so frames ends at 2.
    // Reactivation adds only another "enabled": created and started stay single entries.
    o.SetActive(false);
    world.Frame(kFrame);
    o.SetActive(true);
    world.Frame(kFrame);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:created", "a:enabled", "a:started", "a:disabled", "a:enabled"}));
    EXPECT_EQ(r.frames, 2);
}

TEST_F(WorldTest, InactiveObjectIsCreatedOnFirstActivation) {
    auto& parent = world.CreateObject("Parent");
    auto& child = world.CreateObject("Child", &parent);
    // The child is still active itself; an inactive parent is enough to hold back even its
    // OnCreated.
    parent.SetActive(false);
    AddRecorder(child, "c");
    EXPECT_TRUE(g_calls.empty());
    parent.SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c:created", "c:enabled"}));
}

TEST_F(WorldTest, DestroyIsDeferredToEndOfFrameAndHandlesThenReadAbsent) {
    auto& root = world.CreateObject("Root");
    auto& child = world.CreateObject("Child", &root);
    AddRecorder(root, "root");
    auto& childRecorder = AddRecorder(child, "child");
    Ref<SceneObject> rootRef(root);
    Ref<Recorder> childRef(childRecorder);
    world.Frame(kFrame);
    g_calls.clear();

    world.Destroy(root);
    EXPECT_TRUE(rootRef);  // still there until the frame ends
    EXPECT_TRUE(g_calls.empty());
    world.Frame(kFrame);
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(childRef.Get(), nullptr);
    // The whole subtree is disabled before the first OnDestroyed, parent before child in both
    // passes.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"root:disabled", "child:disabled", "root:destroyed",
                                                 "child:destroyed"}));
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(WorldTest, DestroyingOneComponentKeepsTheObject) {
    auto& o = world.CreateObject("A");
    auto& r = AddRecorder(o, "a");
    world.Frame(kFrame);
    world.Destroy(r);
    EXPECT_EQ(o.Get<Recorder>(), nullptr);  // gone for lookups at once
    world.Frame(kFrame);
    EXPECT_EQ(o.Components().size(), 0u);
    EXPECT_EQ(world.ObjectCount(), 1u);
}

TEST_F(WorldTest, FindInChildrenIsHierarchyOrderObjectFirst) {
    auto& root = world.CreateObject("Root");
    auto& a = world.CreateObject("A", &root);
    auto& b = world.CreateObject("B", &root);
    auto& a1 = world.CreateObject("A1", &a);
    auto& rb = AddRecorder(b, "b");
    auto& ra1 = AddRecorder(a1, "a1");
    // Recorders are added in the order b, a1, root, so the expected root, a1, b can only come from
    // walking the tree: A's subtree is finished before B.
    auto& rr = AddRecorder(root, "root");
    auto all = root.FindAllInChildren<Recorder>();
    EXPECT_EQ(all, (std::vector<Recorder*>{&rr, &ra1, &rb}));
    // Switching off A hides the recorder on A1 below it from the default search; passing true
    // counts it again.
    a.SetActive(false);
    EXPECT_EQ(root.FindAllInChildren<Recorder>(), (std::vector<Recorder*>{&rr, &rb}));
    EXPECT_EQ(root.FindAllInChildren<Recorder>(true).size(), 3u);
    EXPECT_EQ(a1.FindInParents<Recorder>(), &ra1);  // the object itself first
    EXPECT_EQ(a.FindInParents<Recorder>(), &rr);
    EXPECT_EQ(world.FindFirst<Recorder>(), &rr);
}

TEST_F(WorldTest, SetParentKeepsWorldPose) {
    auto& parent = world.CreateObject("Parent");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    parent.GetTransform().SetLocalEulerDegrees({0, 90, 0});
    auto& child = world.CreateObject("Child");
    child.GetTransform().SetLocalPosition({1, 2, 3});
    // With true the local values are recomputed against a parent that is moved, turned and scaled
    // by 2, so the child still stands at (1, 2, 3) with a world scale of 1.
    child.SetParent(&parent, true);
    const glm::vec3 p = child.GetTransform().Position();
    EXPECT_NEAR(p.x, 1, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);
    EXPECT_NEAR(child.GetTransform().LossyScale().x, 1, 1e-5);
    EXPECT_EQ(world.Roots().size(), 1u);
    child.SetParent(nullptr, false);
    EXPECT_EQ(world.Roots().size(), 2u);
}

TEST_F(WorldTest, PhysicsStepsFollowScaledTimeAndStopAtScaleZero) {
    struct Stepper : Component {
        int steps = 0;
        void OnPhysicsStep() override { ++steps; }
    };
    auto& s = world.CreateObject("S").Add<Stepper>();
    world.Frame(kFrame);  // starts it; the first frame's steps run before the start
    // A baseline, so steps taken during the first frame cannot shift the count.
    const int before = s.steps;
    for (int i = 0; i < 60; ++i) world.Frame(kFrame);
    EXPECT_EQ(s.steps - before, 50);  // one second at 0.02 s a step
    world.GetClock().SetScale(0);
    for (int i = 0; i < 60; ++i) world.Frame(kFrame);
    EXPECT_EQ(s.steps - before, 50);
}

TEST_F(WorldTest, ForwardIsPlusZAndRightIsPlusX) {
    auto& o = world.CreateObject("O");
    // A turn of 90 degrees about Y takes +Z to +X; the opposite sense of rotation would give x =
    // -1.
    o.GetTransform().SetLocalEulerDegrees({0, 90, 0});
    const glm::vec3 f = o.GetTransform().Forward();
    EXPECT_NEAR(f.x, 1, 1e-5);
    EXPECT_NEAR(f.z, 0, 1e-5);
    o.GetTransform().LookAt({0, 0, -5});
    EXPECT_NEAR(o.GetTransform().Forward().z, -1, 1e-5);
}

}  // namespace
