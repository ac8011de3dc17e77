// A trigger handler that throws, as a speed pad asking a pool for a kind it lacks: the error
// names the handler, exits still arrive afterwards, and the world closes cleanly with the
// overlap still live, whatever goes first.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/hook_error.h"
#include "physics_scene.h"

using physics_test::Scene;

namespace {

using Events = std::shared_ptr<std::vector<std::string>>;

// Logs "<label> entered|staying|exited <other>" into a list that outlives the world.
class SharedLog : public engine::Component {
public:
    SharedLog(Events events, std::string label) : m_events(std::move(events)), m_label(std::move(label)) {}

protected:
    void OnTriggerEntered(engine::Collider& other) override { Note("entered", other); }
    void OnTriggerStaying(engine::Collider& other) override { Note("staying", other); }
    void OnTriggerExited(engine::Collider& other) override { Note("exited", other); }

private:
    void Note(const std::string& what, engine::Collider& other) {
        m_events->push_back(m_label + " " + what + " " + other.Object().Name());
    }
    Events m_events;
    std::string m_label;
};

class ThrowOnEnter : public engine::Component {
protected:
    void OnTriggerEntered(engine::Collider&) override { throw std::out_of_range("no pool for kind 1"); }
};

long Count(const Events& events, const std::string& entry) {
    return std::count(events->begin(), events->end(), entry);
}

// A kinematic ball slides through a trigger pad; the ball's handler throws on entering.
struct FaultScene : Scene {
    Events events = std::make_shared<std::vector<std::string>>();
    engine::SceneObject& pad = Object("Pad", {0, 0, 0});
    engine::Collider& padCollider = Box(pad, {2, 2, 2}, true);
    SharedLog& padLog = pad.Add<SharedLog>(events, "pad");
    engine::SceneObject& ball = Object("Ball", {-2.95f, 0, 0});
    engine::Collider& ballCollider = Sphere(ball, 0.5f);
    engine::RigidBody& ballBody = Body(ball, 1.0f, true);
    SharedLog& ballLog = ball.Add<SharedLog>(events, "ball");
    ThrowOnEnter& thrower = ball.Add<ThrowOnEnter>();

    // Steps until the handler throws; returns its error.
    engine::HookError StepIntoThePad() {
        for (int step = 1; step <= 12; ++step) {
            ball.GetTransform().SetPosition({-2.95f + 0.4f * step, 0, 0});
            try {
                try {
                    physics
                        .Step();  // stepped directly, outside a frame: the world names the fault on request
                } catch (...) {
                    std::rethrow_exception(world.NameFault(std::current_exception()));
                }
            } catch (const engine::HookError& e) {
                return e;
            }
        }
        throw std::logic_error("the ball never entered the pad");
    }
};

TEST(TriggerFaults, AThrowingHandlerIsNamedAndLaterExitsStillArrive) {
    FaultScene s;
    const engine::HookError error = s.StepIntoThePad();
    EXPECT_EQ(error.ObjectPath(), "/Ball");
    EXPECT_EQ(error.Hook(), "OnTriggerEntered");
    EXPECT_NE(error.ComponentType().find("ThrowOnEnter"), std::string::npos) << error.ComponentType();
    EXPECT_EQ(error.CauseMessage(), "no pool for kind 1");
    EXPECT_EQ(s.physics.OverlapCount(), 1u);

    // The queue of the step that failed is gone; switching the pad off must still end the
    // overlap with exits delivered now.
    s.padCollider.SetEnabled(false);
    EXPECT_EQ(Count(s.events, "pad exited Ball"), 1);
    EXPECT_EQ(Count(s.events, "ball exited Pad"), 1);
    EXPECT_EQ(s.physics.OverlapCount(), 0u);
}

struct TeardownCase {
    const char* what;
    std::function<void(FaultScene&)> first;  // done after the fault, before the world closes
};

TEST(TriggerFaults, ClosingTheWorldAfterAFaultWithALiveOverlapIsCleanInAnyOrder) {
    const std::vector<TeardownCase> cases = {
        {"close at once", [](FaultScene&) {}},
        {"destroy the ball first",
         [](FaultScene& s) {
             s.world.Destroy(s.ball);
             s.world.Frame(0.0f);
         }},
        {"destroy the pad first",
         [](FaultScene& s) {
             s.world.Destroy(s.pad);
             s.world.Frame(0.0f);
         }},
        {"switch the ball's collider off first", [](FaultScene& s) { s.ballCollider.SetEnabled(false); }},
        {"deactivate the pad first", [](FaultScene& s) { s.pad.SetActive(false); }},
    };
    for (const TeardownCase& c : cases) {
        SCOPED_TRACE(c.what);
        Events events;
        {
            FaultScene s;
            events = s.events;
            s.StepIntoThePad();
            c.first(s);
            EXPECT_EQ(s.world.Close(), 0u);
            EXPECT_EQ(s.world.ObjectCount(), 0u);
            EXPECT_EQ(s.physics.OverlapCount(), 0u);
            EXPECT_EQ(s.physics.BodyCount(), 0u);
        }
        // Each side heard the end of the overlap once, while it still listened.
        EXPECT_EQ(Count(events, "pad exited Ball"), 1);
        EXPECT_EQ(Count(events, "ball exited Pad"), 1);
    }
}

}  // namespace
