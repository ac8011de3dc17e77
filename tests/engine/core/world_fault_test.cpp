// A hook that throws: the error names where it happened, and the world stays safe to close.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/hook_error.h"
#include "engine/core/world.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Ten frames make about 0.167 s. One 1/60 s frame is shorter than a 0.02 s physics step, so
// OnPhysicsStep needs more than one frame to come due.
constexpr int kMaxFrames = 10;

using CallLog = std::shared_ptr<std::vector<std::string>>;

// What a broken component throws: its own type, as a data error would be.
struct Boom : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Records every hook it gets as "<label>:<hook>" and throws in the one it is told to.
class Faulty : public Component {
public:
    // throwIn is compared with the bare hook name, without the label; a text that matches no name
    // gives a component that only records.
    Faulty(CallLog log, std::string label, std::string throwIn)
        : m_log(std::move(log)), m_label(std::move(label)), m_throwIn(std::move(throwIn)) {}
    std::function<void()> onFrame;  // extra work in OnFrame, before any throw

protected:
    void OnCreated() override { Hook("OnCreated"); }
    void OnEnabled() override { Hook("OnEnabled"); }
    void OnDisabled() override { Hook("OnDisabled"); }
    // "routine" is not a component hook, so that case starts a coroutine here and the fault
    // arrives when the world resumes it.
    void OnStarted() override {
        Hook("OnStarted");
        if (m_throwIn == "routine") StartRoutine(FailNextFrame());
    }
    void OnFrame() override {
        if (onFrame) onFrame();
        Hook("OnFrame");
    }
    void OnAfterFrame() override { Hook("OnAfterFrame"); }
    void OnPhysicsStep() override { Hook("OnPhysicsStep"); }
    void OnDestroyed() override { Hook("OnDestroyed"); }
    void OnAppPaused(bool) override { Hook("OnAppPaused"); }
    void OnAppQuitting() override { Hook("OnAppQuitting"); }

private:
    // The entry is logged before the throw, so a hook that fails still counts as called. The
    // exactly-once checks below depend on this order.
    void Hook(const std::string& name) {
        m_log->push_back(m_label + ":" + name);
        if (name == m_throwIn) throw Boom("boom in " + name);
    }
    // The wait moves the throw out of OnStarted: it happens when a later frame resumes the body,
    // and the error must then name "routine" as the hook.
    Routine FailNextFrame() {
        co_await NextFrame();
        Hook("routine");
    }

    CallLog m_log;
    std::string m_label;
    std::string m_throwIn;
};

// Matches the whole entry, so "First:OnDestroyed" does not count "FirstChild:OnDestroyed".
long Count(const CallLog& log, const std::string& entry) {
    return std::count(log->begin(), log->end(), entry);
}

// Runs frames until one throws (or kMaxFrames pass).
void RunFrames(World& world) {
    for (int i = 0; i < kMaxFrames; ++i) world.Frame(kFrame);
}

struct HookCase {
    std::string hook;
    std::function<void(World&, SceneObject& pad, const CallLog&)> reach;  // makes the hook run
    // 0 for OnCreated, because a component that failed there was never enabled. 1 for OnEnabled,
    // because a component whose OnEnabled threw still counts as enabled and is owed its
    // OnDisabled.
    long disabledAfterClose;  // OnDisabled calls once the world has closed
};

// For OnCreated and OnEnabled this Add already throws, since both hooks run inside it; the other
// cases need a further step.
void AddFaulty(World&, SceneObject& pad, const CallLog& log, const std::string& hook) {
    pad.Add<Faulty>(log, "pad", hook);
}

TEST(WorldFaultTest, AThrowingHookIsNamedWithObjectComponentAndHook) {
    const auto add = [](const std::string& hook) {
        return [hook](World& w, SceneObject& pad, const CallLog& log) { AddFaulty(w, pad, log, hook); };
    };
    // The returned lambda runs long after this call has ended, so it holds hook and then by value.
    const auto addThen = [](const std::string& hook, std::function<void(World&, SceneObject&)> then) {
        return [hook, then](World& w, SceneObject& pad, const CallLog& log) {
            AddFaulty(w, pad, log, hook);
            then(w, pad);
        };
    };
    const std::vector<HookCase> cases = {
        {"OnCreated", add("OnCreated"), 0},
        {"OnEnabled", add("OnEnabled"), 1},
        {"OnStarted", addThen("OnStarted", [](World& w, SceneObject&) { RunFrames(w); }), 1},
        {"OnFrame", addThen("OnFrame", [](World& w, SceneObject&) { RunFrames(w); }), 1},
        {"OnAfterFrame", addThen("OnAfterFrame", [](World& w, SceneObject&) { RunFrames(w); }), 1},
        {"OnPhysicsStep", addThen("OnPhysicsStep", [](World& w, SceneObject&) { RunFrames(w); }), 1},
        {"routine", addThen("routine", [](World& w, SceneObject&) { RunFrames(w); }), 1},
        {"OnDisabled", addThen("OnDisabled", [](World&, SceneObject& pad) { pad.SetActive(false); }), 1},
        {"OnDestroyed",
         addThen("OnDestroyed",
                 [](World& w, SceneObject& pad) {
                     // Destroy only marks the object; OnDestroyed runs in the sweep of a following
                     // frame, so the throw comes out of Frame.
                     w.Destroy(pad);
                     RunFrames(w);
                 }),
         1},
        {"OnAppPaused", addThen("OnAppPaused", [](World& w, SceneObject&) { w.SendAppPaused(true); }), 1},
        {"OnAppQuitting", addThen("OnAppQuitting", [](World& w, SceneObject&) { w.SendAppQuitting(); }), 1},
    };
    for (const HookCase& c : cases) {
        SCOPED_TRACE(c.hook);
        const CallLog log = std::make_shared<std::vector<std::string>>();
        World world;
        SceneObject& run = world.CreateObject("Run");
        SceneObject& pad = world.CreateObject("Pad", &run);
        try {
            // Outside a frame (Add, SetActive) the world names what a hook threw on request.
            try {
                c.reach(world, pad, log);
            } catch (...) {
                // Errors leaving Frame are already HookErrors and pass through here too. NameFault
                // must hand those back unchanged, or the exact message check below would see the
                // prefix twice.
                std::rethrow_exception(world.NameFault(std::current_exception()));
            }
            ADD_FAILURE() << "the hook did not throw";
        } catch (const HookError& e) {
            EXPECT_EQ(e.ObjectPath(), "/Run/Pad");
            // Only a part of the type name is compared, so a spelling with a namespace around it
            // also passes.
            EXPECT_NE(e.ComponentType().find("Faulty"), std::string::npos) << e.ComponentType();
            EXPECT_EQ(e.Hook(), c.hook);
            EXPECT_EQ(e.CauseMessage(), "boom in " + c.hook);
            EXPECT_EQ(std::string(e.what()),
                      "/Run/Pad: " + e.ComponentType() + "." + c.hook + ": boom in " + c.hook);
        }
        // Matters most for the OnPhysicsStep case, where the exception leaves in the middle of a
        // step.
        EXPECT_FALSE(world.GetClock().InPhysicsStep()) << "a fault must not leave the clock inside a step";
        // Closing after the fault runs what is left exactly once, and nothing throws again.
        EXPECT_EQ(world.Close(), 0u);
        EXPECT_EQ(world.ObjectCount(), 0u);
        EXPECT_EQ(Count(log, "pad:OnDestroyed"), 1);
        // In the OnDisabled case the single call is the one that threw in SetActive; closing must
        // not repeat it.
        EXPECT_EQ(Count(log, "pad:OnDisabled"), c.disabledAfterClose);
    }
}

// Two hooks are on the stack when the fault happens: A's OnFrame calls SetActive, which runs B's
// OnDisabled. The error has to name B, where the exception began, although it also passes through
// A's hook on its way out.
TEST(WorldFaultTest, AHookFailingInsideAnotherHookIsNamedOnceByTheInnerOne) {
    const CallLog log = std::make_shared<std::vector<std::string>>();
    World world;
    SceneObject& b = world.CreateObject("B");
    b.Add<Faulty>(log, "b", "OnDisabled");
    auto& a = world.CreateObject("A").Add<Faulty>(log, "a", "");
    a.onFrame = [&b] { b.SetActive(false); };  // a's OnFrame runs b's OnDisabled, which throws
    try {
        world.Frame(kFrame);
        FAIL() << "the inner hook's error did not escape the frame";
    } catch (const HookError& e) {
        EXPECT_EQ(e.ObjectPath(), "/B");
        EXPECT_EQ(e.Hook(), "OnDisabled");
        EXPECT_EQ(std::string(e.what()), "/B: " + e.ComponentType() + ".OnDisabled: boom in OnDisabled")
            << "wrapped more than once";
        bool causeIsTheHooksOwn = false;
        try {
            // Cause must hold the original Boom. The empty HookError handler leaves the flag
            // false, so a wrapper stored inside a wrapper fails the test.
            std::rethrow_exception(e.Cause());
        } catch (const HookError&) {
        } catch (const Boom& cause) {
            causeIsTheHooksOwn = std::string(cause.what()) == "boom in OnDisabled";
        }
        EXPECT_TRUE(causeIsTheHooksOwn);
    }
}

// Wrapping must wait until the exception leaves the frame: within a hook, the caller of Add still
// has to see Boom itself. The second half checks that what the world kept about this handled fault
// is not attached to a later, unrelated one.
TEST(WorldFaultTest, CodeAroundANestedHookStillCatchesTheHooksOwnExceptionType) {
    // The level-building pattern: instantiate inside a frame and skip what fails to build.
    const CallLog log = std::make_shared<std::vector<std::string>>();
    World world;
    auto& builder = world.CreateObject("Builder").Add<Faulty>(log, "builder", "");
    bool skipped = false;
    builder.onFrame = [&] {
        // Builds the level once only, so the second frame gets no new hook fault from here and the
        // stage's exception stands alone.
        if (skipped) return;
        try {
            world.CreateObject("Level").Add<Faulty>(log, "level", "OnCreated");
        } catch (const Boom&) {
            skipped = true;
        }
    };
    // Had the exception been wrapped before it reached the builder, catch (const Boom&) would miss
    // it and the frame would throw.
    EXPECT_NO_THROW(world.Frame(kFrame));
    EXPECT_TRUE(skipped);

    // A later fault outside any hook is not named after the one handled before.
    world.AddStageHook(FrameStage::Tweens, [](World&) { throw Boom("a stage broke"); });
    try {
        world.Frame(kFrame);
        ADD_FAILURE() << "the stage's exception did not escape";
    } catch (const HookError& e) {
        ADD_FAILURE() << "named after a hook it never left: " << e.what();
    } catch (const Boom& e) {
        EXPECT_STREQ(e.what(), "a stage broke");
    }
}

// The hook here is no virtual method of the component: CallHook receives the component, a name and
// the code to run. The error's object path must come from that component and its hook from the
// given name.
TEST(WorldFaultTest, ANotificationCalledAsAHookByAnotherLayerIsNamedLikeOne) {
    const CallLog log = std::make_shared<std::vector<std::string>>();
    World world;
    auto& button = world.CreateObject("Canvas").Add<Faulty>(log, "button", "");
    world.AddStageHook(FrameStage::Pointer, [&button](World& w) {
        w.CallHook(button, "OnPointerClick", [] { throw Boom("nothing to buy"); });
    });
    try {
        world.Frame(kFrame);
        FAIL() << "the click's exception did not escape the frame";
    } catch (const HookError& e) {
        EXPECT_EQ(e.ObjectPath(), "/Canvas");
        EXPECT_EQ(e.Hook(), "OnPointerClick");
        EXPECT_EQ(e.CauseMessage(), "nothing to buy");
    }
}

// The first frame starts the routine, the second resumes it and throws, and the next three must
// run without error.
TEST(WorldFaultTest, AFailedRoutineIsNeverResumedAndLaterFramesRun) {
    const CallLog log = std::make_shared<std::vector<std::string>>();
    World world;
    world.CreateObject("Pad").Add<Faulty>(log, "pad", "routine");
    world.Frame(kFrame);  // OnStarted starts the routine; it waits for the next frame
    EXPECT_EQ(world.RoutineCount(), 1u);
    EXPECT_THROW(world.Frame(kFrame), HookError);
    for (int i = 0; i < 3; ++i) EXPECT_NO_THROW(world.Frame(kFrame));
    // The failed routine has to leave the world's list, not just stay unresumed.
    EXPECT_EQ(world.RoutineCount(), 0u);
    EXPECT_EQ(Count(log, "pad:routine"), 1);
    // Four is the sure minimum: one call in the first frame and three after the fault. Whether the
    // failing frame adds a fifth depends on whether OnFrame ran before the resume.
    EXPECT_GE(Count(log, "pad:OnFrame"), 4) << "the component itself keeps running";
}

// Three parents with a child each are due in one sweep, and First throws in OnDestroyed. Whatever
// the sweep had not reached is left to Close.
TEST(WorldFaultTest, ASweepCutShortByAFaultIsFinishedWhenTheWorldCloses) {
    const CallLog log = std::make_shared<std::vector<std::string>>();
    World world;
    std::vector<SceneObject*> objects;
    for (const char* name : {"First", "Second", "Third"}) {
        SceneObject& o = world.CreateObject(name);
        SceneObject& child = world.CreateObject(std::string(name) + "Child", &o);
        o.Add<Faulty>(log, name, std::string(name) == "First" ? "OnDestroyed" : "");
        child.Add<Faulty>(log, std::string(name) + "Child", "");
        objects.push_back(&o);
    }
    world.Frame(kFrame);
    // Only the parents are destroyed by request; the children must go with them.
    for (SceneObject* o : objects) world.Destroy(*o);
    EXPECT_THROW(world.Frame(kFrame), HookError);
    // Zero faults, since the OnDestroyed that threw has already had its call and must not get
    // another.
    EXPECT_EQ(world.Close(), 0u);
    EXPECT_EQ(world.ObjectCount(), 0u);
    for (const char* label : {"First", "FirstChild", "Second", "SecondChild", "Third", "ThirdChild"}) {
        SCOPED_TRACE(label);
        // Exactly one rules out both errors: a hook skipped because the sweep stopped early, and a
        // hook repeated because Close started over.
        EXPECT_EQ(Count(log, std::string(label) + ":OnDisabled"), 1);
        EXPECT_EQ(Count(log, std::string(label) + ":OnDestroyed"), 1);
    }
}

// Unlike Frame, Close lets no hook's exception out: it writes each one to stderr, goes on with the
// remaining objects and returns how many failed.
TEST(WorldFaultTest, HooksFailingWhileTheWorldClosesAreCountedAndTheRestStillRun) {
    const CallLog log = std::make_shared<std::vector<std::string>>();
    std::string errors;
    {
        // The inner scope destroys the world before the hooks are counted below, so a destructor
        // that ran them again would show up as a count of 2.
        World world;
        world.CreateObject("Left").Add<Faulty>(log, "left", "OnDestroyed");
        world.CreateObject("Middle").Add<Faulty>(log, "middle", "");
        // Fails in OnDisabled, the step before destruction, and must still receive its
        // OnDestroyed.
        world.CreateObject("Right").Add<Faulty>(log, "right", "OnDisabled");
        world.Frame(kFrame);
        testing::internal::CaptureStderr();
        const std::size_t faults = world.Close();
        errors = testing::internal::GetCapturedStderr();
        // One fault from left's OnDestroyed and one from right's OnDisabled; middle adds none.
        EXPECT_EQ(faults, 2u);
        EXPECT_EQ(world.ObjectCount(), 0u);
        EXPECT_EQ(world.Close(), 0u) << "a second close has nothing left to do";
    }
    for (const char* label : {"left", "middle", "right"}) {
        SCOPED_TRACE(label);
        EXPECT_EQ(Count(log, std::string(label) + ":OnDestroyed"), 1);
    }
    // The path and the hook text are searched separately because the component's type name stands
    // between them.
    EXPECT_NE(errors.find("/Left: "), std::string::npos) << errors;
    EXPECT_NE(errors.find(".OnDestroyed: boom in OnDestroyed"), std::string::npos) << errors;
    EXPECT_NE(errors.find("/Right: "), std::string::npos) << errors;
    EXPECT_NE(errors.find(".OnDisabled: boom in OnDisabled"), std::string::npos) << errors;
}

}  // namespace
