/*
 * Starts coroutines on a component, steps a world in 1/60 s frames, and judges by the marks each
 * body leaves how far it got. Marks before the first co_await appear at StartRoutine; later ones
 * need Frame to resume the body.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Runner : public Component {
public:
    std::vector<int> marks;

    Routine Waits() {
        marks.push_back(0);
        co_await WaitSeconds(0.5f);
        marks.push_back(1);
        co_await NextFrame();
        marks.push_back(2);
    }
    Routine Real() {
        co_await WaitRealSeconds(0.25f);
        marks.push_back(7);
    }
    Routine Child() {
        co_await WaitSeconds(0.1f);
        marks.push_back(10);
    }
    Routine Parent() {
        co_await Child();
        marks.push_back(11);
    }
    // The stop comes while this body is running, so control returns here and reaches the co_await,
    // but 21 must never be logged.
    Routine StopsItself() {
        marks.push_back(20);
        StopAllRoutines();
        co_await NextFrame();
        marks.push_back(21);
    }
};

// Counts further frames until count marks exist; -1 after 600 keeps an endless wait from hanging
// the test.
int FramesUntil(World& world, Runner& r, std::size_t count) {
    for (int frame = 1; frame <= 600; ++frame) {
        world.Frame(kFrame);
        if (r.marks.size() >= count) return frame;
    }
    return -1;
}

TEST(RoutineTest, RunsAtOnceThenWaitsGameTime) {
    World world;
    auto& r = world.CreateObject("R").Add<Runner>();
    r.StartRoutine(r.Waits());
    EXPECT_EQ(r.marks, (std::vector<int>{0}));
    // 0.5 s at 1/60 s a frame is 30 frames; the next call counts afresh, so NextFrame takes 1.
    EXPECT_EQ(FramesUntil(world, r, 2), 30);
    EXPECT_EQ(FramesUntil(world, r, 3), 1);
}

TEST(RoutineTest, GameWaitFreezesAtScaleZeroButRealWaitRuns) {
    World world;
    auto& r = world.CreateObject("R").Add<Runner>();
    world.GetClock().SetScale(0);
    r.StartRoutine(r.Waits());
    r.StartRoutine(r.Real());
    for (int i = 0; i < 120; ++i) world.Frame(kFrame);
    EXPECT_EQ(r.marks, (std::vector<int>{0, 7}));
}

TEST(RoutineTest, StopsWhenObjectIsDeactivated) {
    World world;
    auto& o = world.CreateObject("R");
    auto& r = o.Add<Runner>();
    r.StartRoutine(r.Waits());
    o.SetActive(false);
    o.SetActive(true);
    // 2 s pass, four times the wait, so a routine revived by reactivation would have logged 1.
    for (int i = 0; i < 120; ++i) world.Frame(kFrame);
    EXPECT_EQ(r.marks, (std::vector<int>{0}));
}

TEST(RoutineTest, AwaitedChildRunsToItsEndFirst) {
    World world;
    auto& r = world.CreateObject("R").Add<Runner>();
    r.StartRoutine(r.Parent());
    for (int i = 0; i < 30; ++i) world.Frame(kFrame);
    EXPECT_EQ(r.marks, (std::vector<int>{10, 11}));
}

TEST(RoutineTest, RoutineMayStopItself) {
    World world;
    auto& r = world.CreateObject("R").Add<Runner>();
    r.StartRoutine(r.StopsItself());
    for (int i = 0; i < 5; ++i) world.Frame(kFrame);
    EXPECT_EQ(r.marks, (std::vector<int>{20}));
    EXPECT_EQ(world.RoutineCount(), 0u);
}

}  // namespace
