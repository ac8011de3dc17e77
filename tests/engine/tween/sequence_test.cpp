/*
 * Checks how sequences place tweens, pauses and callbacks on one timeline, and how loops, easing,
 * kills and real time act on it. Each test builds sequences in the fixture's own world, and nearly
 * all of them step that world's tween library by hand, then compare transforms and callback counts
 * with values worked out from the timeline. The destroyed-target test steps whole world frames
 * instead. MoveX tweens are linear, so a position reads directly as the share of the move that has
 * elapsed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_library.h"

using namespace engine;

namespace {

// A quarter is exact in binary, so repeated steps add up without drift and land right on times
// such as 1.5 s.
constexpr float kStep = 0.25f;

class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Tween::KillAll(world);
        // A sequence does not pick up this default for its own timeline: out-quad would put a 2.5
        // s sequence at 0.9 s after 0.5 s, while the first test expects plain 0.5.
        Tween::SetDefaultEase(world, Ease::OutQuad);
    }
    void TearDown() override { Tween::KillAll(world); }

    Transform& MakeTransform(const char* name) { return world.CreateObject(name).GetTransform(); }
    // Moves `t` along x to `x` over `seconds`, linearly.
    static TweenHandle MoveX(Transform& t, float x, float seconds) {
        return Tween::LocalMove(t, {x, 0, 0}, seconds).SetEase(Ease::Linear);
    }
    // Takes whole steps only, so pass multiples of kStep: Run(0.3f) makes two updates and advances
    // 0.5 s. The small tolerance prevents an extra step from rounding. Scaled and real time
    // advance together here.
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-6f; t += kStep) tweens.Update(kStep, kStep);
    }

    World world;
    // Has to stay below world: members are initialised in order of declaration, and this reference
    // is obtained from it.
    TweenLibrary& tweens = TweenLibrary::Of(world);
};

TEST_F(SequenceTest, AppendIntervalAndCallbacksRunInTimelineOrder) {
    Transform& a = MakeTransform("A");
    Transform& b = MakeTransform("B");
    std::vector<std::string> log;
    // A moves from 0 to 1 s, the pause lasts until 1.5, the callback sits at 1.5 and takes no
    // time, and B moves from 1.5 to 2.5.
    SequenceHandle s = Tween::NewSequence(world)
                           .Append(MoveX(a, 1, 1.0f).OnDone([&] { log.push_back("a done"); }))
                           .AppendInterval(0.5f)
                           .AppendCallback([&] { log.push_back("callback"); })
                           .Append(MoveX(b, 2, 1.0f))
                           .OnDone([&] { log.push_back("sequence done"); });
    EXPECT_FLOAT_EQ(s.DurationSeconds(), 2.5f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(a.LocalPosition().x, 0.5f);
    Run(0.75f);  // 1.25: in the interval
    EXPECT_FLOAT_EQ(a.LocalPosition().x, 1.0f);
    EXPECT_EQ(b.LocalPosition().x, 0.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a done"}));
    Run(0.25f);  // 1.5
    EXPECT_EQ(log, (std::vector<std::string>{"a done", "callback"}));
    Run(0.5f);  // 2.0
    EXPECT_FLOAT_EQ(b.LocalPosition().x, 1.0f);
    EXPECT_TRUE(s.IsActive());
    Run(0.5f);  // 2.5
    EXPECT_FLOAT_EQ(b.LocalPosition().x, 2.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a done", "callback", "sequence done"}));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, JoinStartsWithThePreviousItemAndInsertAtItsTime) {
    Transform& a = MakeTransform("A");
    Transform& b = MakeTransform("B");
    Transform& c = MakeTransform("C");
    // B joins at A's start and ends at 0.5 s. C is inserted from 1.5 to 2, so the duration is the
    // latest end, 2 s, with an empty stretch from 1 to 1.5.
    SequenceHandle s = Tween::NewSequence(world)
                           .Append(MoveX(a, 1, 1.0f))
                           .Join(MoveX(b, 1, 0.5f))
                           .Insert(1.5f, MoveX(c, 1, 0.5f));
    EXPECT_FLOAT_EQ(s.DurationSeconds(), 2.0f);
    Run(0.25f);
    EXPECT_FLOAT_EQ(a.LocalPosition().x, 0.25f);
    EXPECT_FLOAT_EQ(b.LocalPosition().x, 0.5f);
    EXPECT_EQ(c.LocalPosition().x, 0.0f);
    Run(1.5f);  // 1.75
    EXPECT_FLOAT_EQ(b.LocalPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(c.LocalPosition().x, 0.5f);
}

TEST_F(SequenceTest, RestartLoopsPutValuesBackToTheirStartEachPass) {
    Transform& a = MakeTransform("A");
    int tweenDone = 0;
    int sequenceDone = 0;
    int passes = 0;
    // A pass lasts 2 s, a move and then a pause, and the callback at time 0 counts the passes
    // begun. At 2.25 s A has been put back to 0 and has moved a quarter of the way again.
    Tween::NewSequence(world)
        .Append(MoveX(a, 1, 1.0f).OnDone([&] { ++tweenDone; }))
        .AppendInterval(1.0f)
        .InsertCallback(0.0f, [&] { ++passes; })
        .SetLoops(3)
        .OnDone([&] { ++sequenceDone; });
    Run(1.5f);
    EXPECT_FLOAT_EQ(a.LocalPosition().x, 1.0f);
    Run(0.75f);  // 2.25: second pass
    EXPECT_FLOAT_EQ(a.LocalPosition().x, 0.25f);
    EXPECT_EQ(passes, 2);
    // A's third move ended at 5 s, but the last pass is still in its pause, so the sequence is not
    // done yet.
    Run(3.5f);  // 5.75
    EXPECT_EQ(sequenceDone, 0);
    Run(0.25f);  // 6.0
    EXPECT_EQ(sequenceDone, 1);
    // The nested tween reports done once per pass, the sequence only once after its last pass.
    EXPECT_EQ(tweenDone, 3);
    EXPECT_EQ(passes, 3);
    EXPECT_FLOAT_EQ(a.LocalPosition().x, 1.0f);
}

TEST_F(SequenceTest, RestartPutsLaterItemsBackBeforeTheyAreReachedAgain) {
    Transform& a = MakeTransform("A");
    Transform& b = MakeTransform("B");
    // B ends the first pass at 1, and its own item is not reached again until 3 s. The restart at
    // 2 s must therefore rewind every item, not just the one about to play.
    Tween::NewSequence(world).Append(MoveX(a, 1, 1.0f)).Append(MoveX(b, 1, 1.0f)).SetLoops(2);
    Run(1.75f);
    EXPECT_FLOAT_EQ(b.LocalPosition().x, 0.75f);
    Run(0.5f);  // 2.25: the second pass is in its first item
    EXPECT_FLOAT_EQ(a.LocalPosition().x, 0.25f);
    EXPECT_EQ(b.LocalPosition().x, 0.0f);
}

TEST_F(SequenceTest, YoyoLoopsRunTheTimelineBackwards) {
    Transform& a = MakeTransform("A");
    Transform& b = MakeTransform("B");
    SequenceHandle s = Tween::NewSequence(world)
                           .Append(MoveX(a, 1, 1.0f))
                           .Append(MoveX(b, 1, 1.0f))
                           .SetLoops(2, LoopType::Yoyo);
    // The second pass plays from 2 s back to 0, so 2.5 s of running reads the timeline at 1.5, and
    // 3.5 s reads it at 0.5. The run ends at 4 s with both transforms where they began.
    Run(2.5f);  // half a second back into the second tween
    EXPECT_FLOAT_EQ(b.LocalPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(a.LocalPosition().x, 1.0f);
    Run(1.0f);  // 3.5
    EXPECT_FLOAT_EQ(b.LocalPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(a.LocalPosition().x, 0.5f);
    Run(0.5f);  // 4.0
    EXPECT_FLOAT_EQ(a.LocalPosition().x, 0.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, OneEaseSpansTheWholeTimeline) {
    Transform& a = MakeTransform("A");
    Transform& b = MakeTransform("B");
    // The sequence's ease bends the shared clock and the nested eases then work on the bent time,
    // so with linear moves A's x equals the timeline position in seconds.
    Tween::NewSequence(world).Append(MoveX(a, 1, 1.0f)).Append(MoveX(b, 1, 1.0f)).SetEase(Ease::InQuad);
    Run(1.0f);  // half time: in-quad puts the timeline at a quarter of its 2 s
    EXPECT_FLOAT_EQ(a.LocalPosition().x, 0.5f);
    EXPECT_EQ(b.LocalPosition().x, 0.0f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(b.LocalPosition().x, 1.0f);
}

TEST_F(SequenceTest, FourJumpsLoopingForeverReturnToTheFirstPointEachPass) {
    Transform& hand = MakeTransform("Hand");
    const glm::vec3 p0{0, 0, 0}, p1{4, 0, 0}, p2{8, 0, 0};
    const float d = 0.5f;
    const float power = 2.0f;
    // Each jump takes 0.5 s and peaks at its middle, with a negative power dipping below the line.
    // At 0.75 s the hand is half way from 4 to 8, at x = 6 and y = −2. Four jumps make a 2 s pass,
    // and −1 loops repeat it without end.
    Tween::NewSequence(world)
        .Append(Tween::LocalJump(hand, p1, power, 1, d).SetEase(Ease::Linear))
        .Append(Tween::LocalJump(hand, p2, -power, 1, d).SetEase(Ease::Linear))
        .Append(Tween::LocalJump(hand, p1, power, 1, d).SetEase(Ease::Linear))
        .Append(Tween::LocalJump(hand, p0, -power, 1, d).SetEase(Ease::Linear))
        .SetEase(Ease::Linear)
        .SetLoops(-1);
    Run(0.25f);  // top of the first arc
    EXPECT_FLOAT_EQ(hand.LocalPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(hand.LocalPosition().y, power);
    Run(0.5f);  // bottom of the second, dipping arc
    EXPECT_FLOAT_EQ(hand.LocalPosition().x, 6.0f);
    EXPECT_FLOAT_EQ(hand.LocalPosition().y, -power);
    Run(1.25f);  // 2.0 = one pass
    // The end of one pass and the start of the next both put the hand at point 0, so this holds on
    // either side of the boundary.
    EXPECT_NEAR(hand.LocalPosition().x, 0.0f, 1e-5f);
    EXPECT_NEAR(hand.LocalPosition().y, 0.0f, 1e-5f);
    Run(0.25f);  // the next pass starts over from point 0
    EXPECT_FLOAT_EQ(hand.LocalPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(hand.LocalPosition().y, power);
}

TEST_F(SequenceTest, KillStopsWhereItStandsAndKillCompletingJumpsToTheEnd) {
    Transform& a = MakeTransform("A");
    Transform& b = MakeTransform("B");
    int done = 0;
    SequenceHandle s =
        Tween::NewSequence(world).Append(MoveX(a, 1, 1.0f)).Append(MoveX(b, 1, 1.0f)).OnDone([&] { ++done; });
    Run(0.5f);
    // A plain kill leaves A at 0.5 and skips the done callback, however long the library runs on.
    s.Kill();
    Run(2.0f);
    EXPECT_FLOAT_EQ(a.LocalPosition().x, 0.5f);
    EXPECT_EQ(done, 0);

    // Starts from what the kill left behind, with A at 0.5 and B still at 0.
    SequenceHandle t =
        Tween::NewSequence(world).Append(MoveX(a, 3, 1.0f)).Append(MoveX(b, 3, 1.0f)).OnDone([&] { ++done; });
    Run(0.5f);
    // Completing takes B to its end although its item had not begun, and it fires the done
    // callback, the only one to raise the count.
    t.Kill(true);
    EXPECT_FLOAT_EQ(a.LocalPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(b.LocalPosition().x, 3.0f);
    EXPECT_EQ(done, 1);
}

TEST_F(SequenceTest, KillingANestedTweenOrItsTargetKillsTheWholeSequence) {
    Transform& a = MakeTransform("A");
    Transform& b = MakeTransform("B");
    TweenHandle nested = MoveX(b, 1, 1.0f);
    SequenceHandle s = Tween::NewSequence(world).Append(MoveX(a, 1, 1.0f)).Append(nested);
    // The handle still refers to the tween after it was appended, and killing it ends the sequence
    // instead of leaving a gap in the timeline.
    nested.Kill();
    EXPECT_FALSE(s.IsActive());

    SequenceHandle byTarget = Tween::NewSequence(world).Append(MoveX(a, 1, 1.0f)).Append(MoveX(b, 1, 1.0f));
    // The sequence also holds a tween of A, yet the count returned is 1.
    EXPECT_EQ(Tween::KillTweensOf(b), 1);
    EXPECT_FALSE(byTarget.IsActive());
}

TEST_F(SequenceTest, DestroyedTargetKillsTheSequenceWithoutCallbacks) {
    SceneObject& doomed = world.CreateObject("Doomed");
    Transform& kept = MakeTransform("Kept");
    int calls = 0;
    // This test advances through world.Frame rather than the library's own Update, so tweening is
    // installed on the world first.
    Tween::Install(world);
    SequenceHandle s = Tween::NewSequence(world)
                           .Append(MoveX(kept, 1, 1.0f))
                           .Append(MoveX(doomed.GetTransform(), 1, 1.0f))
                           .AppendCallback([&] { ++calls; })
                           .OnDone([&] { ++calls; });
    world.Frame(1.0f / 60);
    // The doomed object's move would only begin at 1 s, so a target that has not been reached yet
    // ends the sequence too.
    world.Destroy(doomed);
    world.Frame(1.0f / 60);
    // 150 frames of 1/60 s make 2.5 s, more than the 2 s timeline, so a surviving sequence would
    // have fired both callbacks by now.
    for (int i = 0; i < 150; ++i) world.Frame(1.0f / 60);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(calls, 0);
    EXPECT_LT(kept.LocalPosition().x, 0.1f);  // stopped with it, not run to the end
}

TEST_F(SequenceTest, SequenceOfOnlyACallbackCompletesAtTheNextUpdate) {
    int calls = 0;
    // A timeline of zero length finishes after one pass even with endless loops, which would
    // otherwise never end inside an update. The amounts tell the callbacks apart: 1 + 10 = 11,
    // while a second callback would give 12 and a second finish 21.
    Tween::NewSequence(world).AppendCallback([&] { ++calls; }).OnDone([&] { calls += 10; }).SetLoops(-1);
    EXPECT_EQ(calls, 0);
    // Nothing runs while the sequence is being built; an update with no elapsed time is enough to
    // complete it.
    tweens.Update(0.0f, 0.0f);
    EXPECT_EQ(calls, 11);
    tweens.Update(1.0f, 1.0f);
    EXPECT_EQ(calls, 11);
}

TEST_F(SequenceTest, RealTimeSequenceRunsAtTimeScaleZero) {
    Transform& a = MakeTransform("A");
    Tween::NewSequence(world).Append(MoveX(a, 1, 1.0f)).SetRealTime();
    // The first argument is scaled time, held at 0, and the second is real time: two steps of 0.25
    // s bring the move half way.
    for (int i = 0; i < 2; ++i) tweens.Update(0.0f, kStep);
    EXPECT_FLOAT_EQ(a.LocalPosition().x, 0.5f);
}

TEST_F(SequenceTest, PunchPulseWithPauseLoopsFromScaleOne) {
    Transform& button = MakeTransform("Button");
    // A punch of −0.1 brings the scale from 1 to 0.9 at 0.25 s and back to 1 at 1 s; with the
    // pause a pass takes 2 s, so 2.25 s matches 0.25 s.
    Tween::NewSequence(world)
        .Append(Tween::PunchScale(button, {-0.1f, -0.1f, -0.1f}, 1.0f, 1, 1.0f).SetEase(Ease::Linear))
        .AppendInterval(1.0f)
        .SetLoops(-1);
    Run(0.25f);
    EXPECT_FLOAT_EQ(button.LocalScale().x, 0.9f);  // the punch pulls in first, by the full punch
    Run(0.75f);
    // Compared exactly, because a small remainder after each pulse would add up over endless
    // loops.
    EXPECT_EQ(button.LocalScale(), glm::vec3(1.0f));
    Run(1.25f);  // 2.25: the second pulse
    EXPECT_FLOAT_EQ(button.LocalScale().x, 0.9f);
    Run(0.75f);
    EXPECT_EQ(button.LocalScale(), glm::vec3(1.0f));
}

}  // namespace
