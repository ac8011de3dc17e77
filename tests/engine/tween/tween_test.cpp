/*
 * Checks the tween core: values over time, loops, delays, pausing, killing, callbacks and the
 * lifetime of handles. TweenTest steps a world's TweenLibrary by hand, while TweenWorldTest
 * installs tweens into the world and drives them through World::Frame, which brings in the clock's
 * scale and the destruction of objects. The closing tests build their own worlds to show that
 * tweens and handles belong to one world. Several tests start or kill tweens from inside callbacks
 * and so pin down the order of work: a tween started during an update takes its first step in the
 * next one.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/tween/tween_library.h"

using namespace engine;

namespace {

constexpr float kStep = 0.25f;  // exact in binary, so loop ends land on whole steps

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Tween::KillAll(world);
        Tween::SetDefaultEase(world, Ease::OutQuad);
    }
    void TearDown() override { Tween::KillAll(world); }

    // A tween of `value` from its current value to `end`.
    TweenHandle TweenValue(float end, float seconds) {
        // The getter and setter capture the fixture, so a tween made here has no scene object as
        // its target; tests that need one add it with LinkTo.
        return Tween::To(
            world, [this] { return value; }, [this](float v) { value = v; }, end, seconds);
    }
    // The slack of 1e-6 absorbs rounding in the summed time, so steps such as 0.1f do not cause
    // one update too many.
    void Run(float seconds, float step = kStep) {
        for (float t = 0; t < seconds - 1e-6f; t += step) tweens.Update(step, step);
    }

    // Declared before `world`, so it is destroyed after it and the captured getters and setters
    // never outlive the value they use.
    float value = 0.0f;
    World world;
    TweenLibrary& tweens = TweenLibrary::Of(world);
};

TEST_F(TweenTest, LinearTweenReachesItsValuesOnTimeAndCompletesOnce) {
    int done = 0;
    TweenValue(10.0f, 1.0f).SetEase(Ease::Linear).OnDone([&] { ++done; });
    const float expected[] = {2.5f, 5.0f, 7.5f, 10.0f};
    for (float e : expected) {
        EXPECT_EQ(done, 0);
        tweens.Update(kStep, kStep);
        EXPECT_FLOAT_EQ(value, e);
    }
    EXPECT_EQ(done, 1);
    // A further second of updates must neither run OnDone again nor move the value.
    Run(1.0f);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(value, 10.0f);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndChangingItAffectsOnlyLaterTweens) {
    EXPECT_EQ(Tween::DefaultEase(world), Ease::OutQuad);
    float other = 0.0f;
    TweenValue(1.0f, 1.0f);
    // The first tween already exists but has not stepped yet, so this shows that the default ease
    // is taken when a tween is created, not when it begins.
    Tween::SetDefaultEase(world, Ease::InQuad);
    Tween::To(
        world, [&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(value, 0.75f);  // out-quad at half time
    EXPECT_FLOAT_EQ(other, 0.25f);  // in-quad at half time
}

// One loop setup for a tween from 0 to 1 over one second, with the values expected at rising
// sample times.
struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    std::vector<std::pair<float, float>> timeToValue;
    float doneAtSeconds;  // < 0: never completes
};

TEST_F(TweenTest, LoopsRestartOrYoyoAndEndAtTheRightTime) {
    // Odd yoyo loops, counted from zero, run backwards. At 9.75 s the endless yoyo is three
    // quarters through loop 9, so it reads 1 - 0.75 = 0.25. An even number of yoyo loops ends at
    // the start value and an odd number at the end value.
    const LoopCase cases[] = {
        {"once", 1, LoopType::Restart, {{0.5f, 0.5f}, {1.0f, 1.0f}}, 1.0f},
        {"restart x2",
         2,
         LoopType::Restart,
         {{0.5f, 0.5f}, {1.25f, 0.25f}, {1.75f, 0.75f}, {2.0f, 1.0f}},
         2.0f},
        {"yoyo x2", 2, LoopType::Yoyo, {{0.75f, 0.75f}, {1.25f, 0.75f}, {1.75f, 0.25f}, {2.0f, 0.0f}}, 2.0f},
        {"yoyo x3", 3, LoopType::Yoyo, {{1.5f, 0.5f}, {2.25f, 0.25f}, {3.0f, 1.0f}}, 3.0f},
        {"yoyo forever",
         -1,
         LoopType::Yoyo,
         {{1.25f, 0.75f}, {2.25f, 0.25f}, {3.25f, 0.75f}, {9.75f, 0.25f}},
         -1},
        {"restart forever", -1, LoopType::Restart, {{1.25f, 0.25f}, {7.5f, 0.5f}}, -1},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        Tween::KillAll(world);
        value = 0.0f;
        float doneAt = -1.0f;
        float now = 0.0f;
        TweenHandle h = TweenValue(1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnDone([&] {
            doneAt = now;
        });
        for (const auto& [time, expected] : c.timeToValue) {
            while (now < time - 1e-6f) {
                // `now` moves before the update, so OnDone records the time at the end of the step
                // that completed the tween.
                now += kStep;
                tweens.Update(kStep, kStep);
            }
            EXPECT_NEAR(value, expected, 1e-5f) << "at " << time;
        }
        // `now` stands still here. An endless tween leaves doneAt at -1, which equals the table's
        // marker for never completing, and its handle must still be active.
        Run(2.0f);
        EXPECT_FLOAT_EQ(doneAt, c.doneAtSeconds);
        EXPECT_EQ(h.IsActive(), c.doneAtSeconds < 0);
    }
}

TEST_F(TweenTest, DelayHoldsTheTweenAndTheStartValueIsReadWhenItBegins) {
    TweenHandle h = TweenValue(10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    tweens.Update(kStep, kStep);
    EXPECT_EQ(value, 0.0f);
    value = 4.0f;  // moved by someone else during the delay
    tweens.Update(kStep, kStep);
    EXPECT_FLOAT_EQ(value, 4.0f);  // begins at 0.5 from where the value is then
    // A quarter of the way from 4 to 10 is 4 + 6 x 0.25 = 5.5; a start value read at creation
    // would give 2.5.
    tweens.Update(kStep, kStep);
    EXPECT_FLOAT_EQ(value, 5.5f);
    EXPECT_TRUE(h.IsActive());
    Run(0.75f);
    EXPECT_FLOAT_EQ(value, 10.0f);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, ZeroDurationCompletesAtTheNextUpdateNeverInsideTheCall) {
    int done = 0;
    TweenValue(3.0f, 0.0f).OnDone([&] { ++done; });
    EXPECT_EQ(done, 0);
    EXPECT_EQ(value, 0.0f);
    // Even an update with no elapsed time completes a zero-length tween.
    tweens.Update(0.0f, 0.0f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(value, 3.0f);
}

TEST_F(TweenTest, ZeroDurationChainStartedFromCompletionAdvancesOneLinkPerUpdate) {
    int links = 0;
    // Captured by reference inside itself, so that each completion can start another tween with
    // the same callback; it has to outlive the updates below.
    std::function<void()> next = [&] {
        ++links;
        Tween::To(
            world, [this] { return value; }, [this](float v) { value = v; }, 0.0f, 0.0f)
            .OnDone(next);
    };
    Tween::To(
        world, [this] { return value; }, [this](float v) { value = v; }, 0.0f, 0.0f)
        .OnDone(next);
    EXPECT_EQ(links, 0);
    // If a tween started from OnDone were stepped in the same update, this chain would never let
    // the update return. One link per update keeps it bounded.
    for (int update = 1; update <= 5; ++update) {
        tweens.Update(1.0f / 60, 1.0f / 60);
        EXPECT_EQ(links, update);
    }
}

TEST_F(TweenTest, KillWithoutCompletingLeavesTheValueAndSkipsOnDone) {
    int done = 0;
    TweenHandle h = TweenValue(10.0f, 1.0f).SetEase(Ease::Linear).OnDone([&] { ++done; });
    Run(0.5f);
    h.Kill();
    EXPECT_FALSE(h.IsActive());
    Run(1.0f);
    EXPECT_FLOAT_EQ(value, 5.0f);
    EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, KillWithCompletingJumpsToTheEndAndRunsOnDoneOnce) {
    int done = 0;
    TweenHandle h = TweenValue(10.0f, 1.0f).SetLoops(3, LoopType::Yoyo).OnDone([&] { ++done; });
    Run(0.5f);
    h.Kill(true);
    // The first call already ended the tween, so the second finds an inactive handle and must not
    // run OnDone again.
    h.Kill(true);
    EXPECT_FLOAT_EQ(value, 10.0f);  // three yoyo loops end at the end value
    EXPECT_EQ(done, 1);
    // Completing a tween that never stepped still reads its start value first.
    value = 2.0f;
    int laterDone = 0;
    // Killed before any update, yet it still writes the end value and calls OnDone.
    TweenValue(6.0f, 1.0f).OnDone([&] { ++laterDone; }).Kill(true);
    EXPECT_FLOAT_EQ(value, 6.0f);
    EXPECT_EQ(laterDone, 1);
}

TEST_F(TweenTest, StaleHandleNeverTouchesATweenThatReusedItsSlot) {
    TweenHandle first = TweenValue(1.0f, 0.25f);
    Run(0.25f);
    ASSERT_FALSE(first.IsActive());
    float other = 0.0f;
    TweenHandle second = Tween::To(
        world, [&] { return other; }, [&](float v) { other = v; }, 8.0f, 1.0f);
    // Had these calls reached the second tween, it would be completed, looping without end or
    // paused, and the checks below would fail.
    first.Kill(true);
    first.SetEase(Ease::InBack).SetLoops(-1).Pause();
    EXPECT_TRUE(second.IsPlaying());
    Run(1.0f);
    EXPECT_FLOAT_EQ(other, 8.0f);
    EXPECT_FALSE(second.IsActive());
    EXPECT_FALSE(TweenHandle().IsActive());
    TweenHandle().Kill();  // a default handle is harmless
}

TEST_F(TweenTest, PausedTweenHoldsStillAndResumesWherePaused) {
    TweenHandle h = TweenValue(1.0f, 1.0f).SetEase(Ease::Linear);
    Run(0.25f);
    h.Pause();
    EXPECT_TRUE(h.IsActive());
    EXPECT_FALSE(h.IsPlaying());
    // A paused tween collects no time: a full second passes, and after Play it goes on from 0.25
    // to 0.5.
    Run(1.0f);
    EXPECT_FLOAT_EQ(value, 0.25f);
    h.Play();
    EXPECT_TRUE(h.IsPlaying());
    Run(0.25f);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenTest, CountCallsBackWithRoundedWholeNumbersAndEndsExactly) {
    std::vector<int> seen;
    Tween::Count(world, 0, 10, 1.0f, [&](int v) { seen.push_back(v); }).SetEase(Ease::Linear);
    Run(1.0f, 0.1f);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 10);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
    // The fifth of ten updates falls at 0.5 s, half way from 0 to 10.
    EXPECT_EQ(seen[4], 5);

    int big = 0;
    // Floats near two billion are 128 apart and cannot hold INT_MAX, so the end value must not
    // pass through one.
    Tween::Count(world, 2'000'000'000, INT_MAX, 0.5f, [&](int v) { big = v; });
    Run(0.5f);
    EXPECT_EQ(big, INT_MAX);  // no float rounding at large currency values
    int down = 0;
    Tween::Count(world, 100, -37, 0.5f, [&](int v) { down = v; });
    Run(0.5f);
    EXPECT_EQ(down, -37);
}

TEST_F(TweenTest, OnStepRunsAfterEveryUpdateThatMovedTheValue) {
    std::vector<float> seen;
    // The update at 0.25 s is still inside the delay and makes no call. The one at 0.5 s begins
    // the tween and reports the start value, which is why the list opens with 0.
    TweenValue(1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStep([&] { seen.push_back(value); });
    Run(1.5f);
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
}

TEST_F(TweenTest, CallbacksKillAndStartTweensWithoutSkippingOrDoubleStepping) {
    std::vector<int> steps(4, 0);
    std::vector<float> values(4, 0.0f);
    std::vector<TweenHandle> h(4);
    // Captures `i` by value, because the callbacks run long after the call returns, and the
    // vectors by reference. The vectors are never resized, so their elements stay in place.
    auto start = [&](int i) {
        return Tween::To(
                   world, [&values, i] { return values[i]; }, [&values, i](float v) { values[i] = v; }, 1.0f,
                   1.0f)
            .OnStep([&steps, i] { ++steps[i]; });
    };
    h[0] = start(0);
    h[1] = start(1);
    h[2] = start(2);
    // The first tween kills itself and starts another, plus enough to outgrow any preallocation.
    h[0].OnStep([&] {
        ++steps[0];
        h[0].Kill();
        h[3] = start(3);
        for (int i = 0; i < 1500; ++i) TweenValue(1.0f, 1.0f);
    });
    tweens.Update(kStep, kStep);
    EXPECT_EQ(steps, (std::vector<int>{1, 1, 1, 0}));  // the new tween waits for the next update
    // The second kills the third, which has not stepped yet in this update.
    h[1].OnStep([&] {
        ++steps[1];
        h[2].Kill();
    });
    // Tweens step in the order they were created, so the second runs before the third and can stop
    // it: the third's count stays at 1. The fourth now takes its first step.
    tweens.Update(kStep, kStep);
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 1, 1}));
    EXPECT_FALSE(h[2].IsActive());
    EXPECT_TRUE(h[3].IsActive());
}

TEST_F(TweenTest, OnDoneThatStartsATweenOnTheSameValueHandsOverCleanly) {
    TweenHandle second;
    TweenValue(1.0f, 0.5f).SetEase(Ease::Linear).OnDone([&] {
        second = TweenValue(0.0f, 0.5f).SetEase(Ease::Linear);
    });
    // The second tween exists by the end of this run but has not stepped, so the value is still
    // the first one's end. It then reads 1 as its start and is at 0.5 half way.
    Run(0.5f);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_TRUE(second.IsActive());
    Run(0.25f);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(TweenTest, DelayedCallCountsRealTimeAndCanBeKilled) {
    int fired = 0;
    Tween::DelayedCall(world, 0.5f, [&] { ++fired; });
    // Adds 100 rather than 1, so a call from the killed tween could not be mistaken for the other
    // one.
    TweenHandle killed = Tween::DelayedCall(world, 0.5f, [&] { fired += 100; });
    // Three steps reach 0.375 s, short of the half second; the fourth lands on it exactly.
    for (int i = 0; i < 3; ++i) tweens.Update(0.0f, 0.125f);  // the game is paused: scaled time is 0
    EXPECT_EQ(fired, 0);
    killed.Kill();
    tweens.Update(0.0f, 0.125f);
    EXPECT_EQ(fired, 1);
    tweens.Update(0.0f, 1.0f);
    EXPECT_EQ(fired, 1);
}

// ---- Through a world's frame loop ----

class TweenWorldTest : public TweenTest {
protected:
    void SetUp() override {
        TweenTest::SetUp();
        // Hooks tween stepping into the world, so the tests below call World::Frame instead of
        // updating the library themselves.
        Tween::Install(world);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Frame(1.0f / 60.0f);
    }
};

TEST_F(TweenWorldTest, AtTimeScaleZeroOnlyRealTimeTweensAndDelayedCallsRun) {
    world.GetClock().SetScale(0.0f);
    float game = 0.0f;
    float real = 0.0f;
    Tween::To(
        world, [&] { return game; }, [&](float v) { game = v; }, 1.0f, 0.5f);
    Tween::To(
        world, [&] { return real; }, [&](float v) { real = v; }, 1.0f, 0.5f)
        .SetEase(Ease::Linear)
        .SetRealTime();
    int fired = 0;
    Tween::DelayedCall(world, 0.5f, [&] { ++fired; });
    // Fifteen frames are 0.25 s of real time, half of the linear tween's duration.
    Frames(15);
    EXPECT_EQ(game, 0.0f);
    EXPECT_NEAR(real, 0.5f, 1e-4f);
    // This makes 29 frames, about 0.483 s. The next two reach about 0.517 s, so both checks keep a
    // frame's distance from the half-second mark and do not depend on rounding.
    Frames(14);
    EXPECT_EQ(fired, 0);
    Frames(2);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(real, 1.0f);
    EXPECT_EQ(game, 0.0f);
    world.GetClock().SetScale(1.0f);
    // The tween on game time has made no progress so far and needs its whole 0.5 s from here.
    Frames(31);
    EXPECT_EQ(game, 1.0f);
}

TEST_F(TweenWorldTest, DestroyedTargetKillsItsTweenWithoutCallbacks) {
    SceneObject& doomed = world.CreateObject("Doomed");
    SceneObject& kept = world.CreateObject("Kept");
    int calls = 0;
    TweenHandle h =
        Tween::LocalMove(doomed.GetTransform(), {5, 0, 0}, 1.0f).OnStep([&] { ++calls; }).OnDone([&] {
            // A step adds 1 and a completion 100, so a total under 100 proves that OnDone never
            // ran.
            calls += 100;
        });
    TweenHandle k = Tween::LocalMove(kept.GetTransform(), {5, 0, 0}, 1.0f);
    Frames(2);
    const int before = calls;
    world.Destroy(doomed);
    Frames(1);  // still steps in the frame it is destroyed in; freed at the end of it
    EXPECT_FALSE(h.IsActive());
    // Long enough for the one-second tween on the kept object to finish, and for the destroyed
    // object's tween to show any late call.
    Frames(70);
    EXPECT_LE(calls, before + 1);
    EXPECT_LT(calls, 100);
    EXPECT_FALSE(k.IsActive());
    EXPECT_FLOAT_EQ(kept.GetTransform().LocalPosition().x, 5.0f);
}

TEST_F(TweenWorldTest, LinkedGetterSetterTweenDiesWithItsObject) {
    SceneObject& owner = world.CreateObject("Owner");
    int steps = 0;
    TweenHandle h = TweenValue(1.0f, 1.0f).LinkTo(owner).OnStep([&] { ++steps; });
    Frames(1);
    EXPECT_EQ(steps, 1);
    world.Destroy(owner);
    Frames(3);
    // One more step is allowed for the frame in which the owner is destroyed, and none after it.
    EXPECT_LE(steps, 2);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenWorldTest, KillTweensOfTargetKillsOnlyThatTargetsTweens) {
    SceneObject& a = world.CreateObject("A");
    SceneObject& b = world.CreateObject("B");
    int doneA = 0;
    Tween::LocalMove(a.GetTransform(), {1, 0, 0}, 1.0f).OnDone([&] { ++doneA; });
    Tween::Scale(a.GetTransform(), 2.0f, 1.0f).OnDone([&] { ++doneA; });
    TweenHandle onB = Tween::LocalMove(b.GetTransform(), {1, 0, 0}, 1.0f);
    TweenHandle linkedToA = TweenValue(1.0f, 1.0f).LinkTo(a);
    // A tenth of a second leaves the one-second tweens running, so the counts returned below come
    // from live tweens.
    Frames(6);
    EXPECT_EQ(Tween::KillTweensOf(a.GetTransform()), 2);
    EXPECT_EQ(doneA, 0);
    EXPECT_TRUE(onB.IsActive());
    EXPECT_TRUE(linkedToA.IsActive());     // not on the transform
    EXPECT_EQ(Tween::KillTweensOf(a), 1);  // the whole object: the linked tween too
    EXPECT_FALSE(linkedToA.IsActive());
    // Passing true completes the tween instead of dropping it, so the position is exactly the end
    // value.
    EXPECT_EQ(Tween::KillTweensOf(b.GetTransform(), true), 1);
    EXPECT_EQ(b.GetTransform().LocalPosition().x, 1.0f);
}

}  // namespace

namespace {

TEST_F(TweenWorldTest, CompletingKillByTargetSparesTweensItsCallbacksStart) {
    Transform& t = world.CreateObject("Pointer").GetTransform();
    TweenHandle restarted;
    int done = 0;
    Tween::LocalMove(t, {1, 0, 0}, 1.0f).OnDone([&] {
        ++done;
        restarted = Tween::LocalMove(t, {0, 0, 0}, 1.0f);
    });
    Tween::Scale(t, 2.0f, 1.0f).OnDone([&] {
        ++done;
        Tween::KillTweensOf(t);  // a kill by target from inside one
    });
    Frames(3);
    // The move completes first and its OnDone starts `restarted`. The scale completes next and its
    // OnDone kills by target, which removes `restarted`. The outer call still returns 2, because
    // it counts the tweens that were there when it began.
    EXPECT_EQ(Tween::KillTweensOf(t, true), 2);
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(restarted.IsActive());  // started by the first OnDone, killed by the second's kill
    restarted = Tween::LocalMove(t, {0, 0, 0}, 1.0f);
    // This time the callback starts a tween and nothing kills it afterwards, so the handle it
    // stores must outlast the outer call.
    Tween::Scale(t, 3.0f, 1.0f).OnDone([&] { restarted = Tween::LocalMove(t, {5, 0, 0}, 1.0f); });
    EXPECT_EQ(Tween::KillTweensOf(t, true), 2);
    EXPECT_TRUE(restarted.IsActive());  // started during the kill: survives it
}

}  // namespace

// ---- Two worlds ----

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;

TEST(TweenWorlds, TwoWorldsStepTheirTweensIndependently) {
    World first;
    World second;
    Transform& a = first.CreateObject("A").GetTransform();
    Transform& b = second.CreateObject("B").GetTransform();
    Tween::LocalMove(a, {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Tween::LocalMove(b, {1, 0, 0}, 1.0f).SetEase(Ease::Linear);
    for (int i = 0; i < 15; ++i) {  // 0.25 s of each world
        first.Frame(kFrameSeconds);
        second.Frame(kFrameSeconds);
    }
    EXPECT_NEAR(a.LocalPosition().x, 0.25f, 1e-4f);
    EXPECT_NEAR(b.LocalPosition().x, 0.25f, 1e-4f);
    // The count covers one world: each reports its own tween and not the other's.
    EXPECT_EQ(Tween::RunningTweenCount(first), 1u);
    EXPECT_EQ(Tween::RunningTweenCount(second), 1u);
}

TEST(TweenWorlds, ADelayedCallWaitsForTheWorldItNames) {
    World first;
    World second;
    int fired = 0;
    Tween::DelayedCall(first, 0.1f, [&] { ++fired; });
    // Half a second passes in the second world, five times the delay, without bringing the call
    // any closer.
    for (int i = 0; i < 30; ++i) second.Frame(kFrameSeconds);
    EXPECT_EQ(fired, 0);
    // Six frames add up to the 0.1 s delay; the seventh covers rounding in the sum.
    for (int i = 0; i < 7; ++i) first.Frame(kFrameSeconds);
    EXPECT_EQ(fired, 1);
}

TEST(TweenWorlds, HandlesOfTheSameSlotInTwoWorldsAreDifferentTweens) {
    World first;
    World second;
    int fired = 0;
    TweenHandle inFirst = Tween::DelayedCall(first, 0.1f, [&] { fired += 1; });
    TweenHandle inSecond = Tween::DelayedCall(second, 0.1f, [&] { fired += 10; });
    // Each is the first tween of its world, so only the world can tell the two handles apart.
    EXPECT_FALSE(inFirst == inSecond);
    inFirst.Kill();
    EXPECT_FALSE(inFirst.IsActive());
    EXPECT_TRUE(inSecond.IsActive());
    for (int i = 0; i < 7; ++i) {
        first.Frame(kFrameSeconds);
        second.Frame(kFrameSeconds);
    }
    // The two calls add different amounts, so 10 means that the second fired once and the killed
    // first did not.
    EXPECT_EQ(fired, 10);
}

TEST(TweenWorlds, AHandleKeptPastItsWorldReadsInactiveAndDoesNothing) {
    // Declared outside the block so that both handles outlive the world, which is destroyed at the
    // closing brace.
    TweenHandle kept;
    SequenceHandle sequence;
    {
        World world;
        kept = Tween::DelayedCall(world, 1.0f, [] {});
        sequence = Tween::NewSequence(world).AppendInterval(1.0f);
        EXPECT_TRUE(kept.IsActive());
        EXPECT_TRUE(sequence.IsActive());
    }
    EXPECT_FALSE(kept.IsActive());
    EXPECT_FALSE(sequence.IsPlaying());
    // Chained calls on a dead handle still return something to chain on, so callers need not test
    // IsActive before each one.
    kept.SetEase(Ease::Linear).SetLoops(2).Pause().Kill(true);
    sequence.AppendInterval(1.0f).SetLoops(-1);
    EXPECT_EQ(sequence.DurationSeconds(), 0.0f);
}

}  // namespace
