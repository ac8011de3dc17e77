// Per-frame hooks go only to the components that override them, in creation order; stage
// hooks run by priority; services belong to one world and outlive its objects.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kPhysicsFrame = 0.02f;  // exactly one physics step

std::vector<std::string> g_calls;

class Idle : public Component {};  // overrides no per-frame hook

class Thinker : public Component {
public:
    explicit Thinker(std::string label) : m_label(std::move(label)) {}

protected:
    void OnFrame() override { g_calls.push_back(m_label + ":frame"); }
    void OnAfterFrame() override { g_calls.push_back(m_label + ":after"); }
    void OnPhysicsStep() override { g_calls.push_back(m_label + ":step"); }

private:
    std::string m_label;
};

class FrameOnly : public Component {
public:
    explicit FrameOnly(std::string label) : m_label(std::move(label)) {}

protected:
    void OnFrame() override { g_calls.push_back(m_label + ":frame"); }

private:
    std::string m_label;
};

class WorldHooks : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    World world;
};

TEST_F(WorldHooks, OnlyOverriddenHooksStayListedAfterTheFirstFrame) {
    for (int i = 0; i < 5; ++i) world.CreateObject("Idle").Add<Idle>();
    world.CreateObject("Thinker").Add<Thinker>("t");
    world.CreateObject("FrameOnly").Add<FrameOnly>("f");
    world.Frame(kPhysicsFrame);  // the physics step comes before the starts: probed next frame
    world.Frame(kPhysicsFrame);
    EXPECT_EQ(world.FrameListeners(), 2u);
    EXPECT_EQ(world.AfterFrameListeners(), 1u);
    EXPECT_EQ(world.PhysicsStepListeners(), 1u);
    // A later instance of a type already known to be idle is never listed at all.
    world.CreateObject("LateIdle").Add<Idle>();
    world.CreateObject("LateFrameOnly").Add<FrameOnly>("g");
    EXPECT_EQ(world.FrameListeners(), 3u);
    EXPECT_EQ(world.AfterFrameListeners(), 1u);
    EXPECT_EQ(world.PhysicsStepListeners(), 1u);
}

TEST_F(WorldHooks, ListedComponentsAreCalledInCreationOrderAroundIdleOnes) {
    world.CreateObject("A").Add<Thinker>("a");
    world.CreateObject("Idle").Add<Idle>();
    world.CreateObject("B").Add<FrameOnly>("b");
    world.CreateObject("C").Add<Thinker>("c");
    world.Frame(kPhysicsFrame);  // starts them: no hook before OnStarted
    g_calls.clear();
    world.Frame(kPhysicsFrame);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:step", "c:step", "a:frame", "b:frame", "c:frame",
                                                 "a:after", "c:after"}));
}

TEST_F(WorldHooks, DisabledAndDestroyedComponentsAreSkippedAndLeaveTheList) {
    Thinker& kept = world.CreateObject("Kept").Add<Thinker>("kept");
    Thinker& disabled = world.CreateObject("Disabled").Add<Thinker>("disabled");
    SceneObject& doomed = world.CreateObject("Doomed");
    doomed.Add<Thinker>("doomed");
    world.Frame(kPhysicsFrame);
    disabled.SetEnabled(false);
    world.Destroy(doomed);
    world.Frame(kPhysicsFrame);  // swept at its end
    g_calls.clear();
    world.Frame(kPhysicsFrame);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"kept:step", "kept:frame", "kept:after"}));
    EXPECT_EQ(world.FrameListeners(), 2u);  // the disabled one stays listed for when it comes back
    disabled.SetEnabled(true);
    g_calls.clear();
    world.Frame(kFrame);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"kept:frame", "disabled:frame", "kept:after", "disabled:after"}));
    (void)kept;
}

// Creates a thinker from inside its own OnFrame, the way a spawner would.
class Spawner : public Component {
protected:
    void OnFrame() override {
        g_calls.push_back("spawner:frame");
        if (!m_spawned) Object().GetWorld().CreateObject("Spawned").Add<FrameOnly>("spawned");
        m_spawned = true;
    }

private:
    bool m_spawned = false;
};

TEST_F(WorldHooks, AComponentAddedDuringOnFrameIsCalledFromItsOwnFirstFrame) {
    world.CreateObject("Idle").Add<Idle>();
    world.CreateObject("Spawner").Add<Spawner>();
    world.Frame(kFrame);  // spawns; the new one is not started yet
    EXPECT_EQ(g_calls, (std::vector<std::string>{"spawner:frame"}));
    g_calls.clear();
    world.Frame(kFrame);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"spawner:frame", "spawned:frame"}));
}

struct PriorityCase {
    const char* name;
    std::vector<int> priorities;        // in the order added
    std::vector<std::string> expected;  // labels "p<priority>#<order added>"
};

TEST_F(WorldHooks, StageHooksRunByPriorityThenInTheOrderAdded) {
    const PriorityCase cases[] = {
        {"equal", {0, 0, 0}, {"p0#0", "p0#1", "p0#2"}},
        {"reversed", {200, 100, 0}, {"p0#2", "p100#1", "p200#0"}},
        {"mixed", {100, 0, 100, 0}, {"p0#1", "p0#3", "p100#0", "p100#2"}},
        {"negative first", {0, -5}, {"p-5#1", "p0#0"}},
    };
    for (const PriorityCase& c : cases) {
        SCOPED_TRACE(c.name);
        World stages;
        std::vector<std::string> ran;
        for (std::size_t i = 0; i < c.priorities.size(); ++i) {
            const std::string label = "p" + std::to_string(c.priorities[i]) + "#" + std::to_string(i);
            stages.AddStageHook(
                FrameStage::Render, [&ran, label](World&) { ran.push_back(label); }, c.priorities[i]);
        }
        stages.Frame(kFrame);
        EXPECT_EQ(ran, c.expected);
    }
}

TEST_F(WorldHooks, AHookAddedWhileItsStageRunsJoinsFromTheNextRun) {
    std::vector<std::string> ran;
    world.AddStageHook(FrameStage::Render, [&ran](World& w) {
        ran.push_back("first");
        if (ran.size() == 1)
            w.AddStageHook(
                FrameStage::Render, [&ran](World&) { ran.push_back("added"); }, StagePriority::kDefault - 1);
    });
    world.Frame(kFrame);
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    world.Frame(kFrame);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "added", "first"}));
}

// A service that counts how often it is made and notes when it goes.
struct Counter {
    explicit Counter(World& w) : world(&w) { ++made; }
    ~Counter() { g_calls.push_back("counter:gone"); }
    World* world;
    int value = 0;
    static inline int made = 0;
};

// Reaches the world's counter while being destroyed, as a component leaving a list does.
class CountsOnDestroy : public Component {
protected:
    void OnDestroyed() override {
        g_calls.push_back("component:destroyed");
        if (Counter* counter = GetWorld().FindService<Counter>()) ++counter->value;
    }
};

TEST_F(WorldHooks, AServiceIsMadeOnceAWorldAndOutlivesEveryObject) {
    Counter::made = 0;
    auto first = std::make_unique<World>();
    World second;
    EXPECT_EQ(first->FindService<Counter>(), nullptr);  // asking never makes one
    Counter& counter = first->Service<Counter>();
    EXPECT_EQ(&first->Service<Counter>(), &counter);
    EXPECT_EQ(counter.world, first.get());
    EXPECT_NE(&second.Service<Counter>(), &counter);
    EXPECT_EQ(Counter::made, 2);
    first->CreateObject("Leaving").Add<CountsOnDestroy>();
    first.reset();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"component:destroyed", "counter:gone"}));
}

}  // namespace
