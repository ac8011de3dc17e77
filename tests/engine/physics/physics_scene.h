/*
 * Scene puts physics into a fresh World, and its helpers add to that world and return references,
 * so a test keeps the parts it wants to check and then advances them with Steps. Simulated time
 * moves by whole calls to the physics step, independent of the clock. TriggerLog goes on an object
 * as a component and keeps its notifications as text in order of arrival.
 */
#pragma once
// Small scenes for the physics tests: a world, objects with bodies and colliders made
// in code, exact fixed steps, and a component that records trigger notifications.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace physics_test {

// Logs "entered:Other", "staying:Other", "exited:Other" as they arrive.
class TriggerLog : public engine::Component {
public:
    std::vector<std::string> events;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The added colon demands the whole kind: "entered" counts "entered:Ball", "enter" does
    // not.
    int Count(const std::string& kind) const {
        int n = 0;
        for (const auto& e : events) n += e.rfind(kind + ":", 0) == 0 ? 1 : 0;
        return n;
    }

protected:
    void OnTriggerEntered(engine::Collider& other) override {
        events.push_back("entered:" + other.Object().Name());
    }
    void OnTriggerStaying(engine::Collider& other) override {
        events.push_back("staying:" + other.Object().Name());
    }
    void OnTriggerExited(engine::Collider& other) override {
        events.push_back("exited:" + other.Object().Name());
    }
};

struct Scene {
    // Has to be declared before physics, because members are initialised in order and Install
    // needs a finished world.
    engine::World world;
    engine::PhysicsWorld& physics = engine::Physics::Install(world);

    engine::SceneObject& Object(const std::string& name, glm::vec3 position,
                                engine::SceneObject* parent = nullptr) {
        engine::SceneObject& o = world.CreateObject(name, parent);
        o.GetTransform().SetPosition(position);
        return o;
    }
    engine::Collider& Box(engine::SceneObject& o, glm::vec3 size, bool trigger = false) {
        auto& c = o.Add<engine::Collider>();
        c.SetBox(size);
        c.SetTrigger(trigger);
        return c;
    }
    engine::Collider& Sphere(engine::SceneObject& o, float radius, bool trigger = false) {
        auto& c = o.Add<engine::Collider>();
        c.SetSphere(radius);
        c.SetTrigger(trigger);
        return c;
    }
    engine::RigidBody& Body(engine::SceneObject& o, float mass, bool kinematic = false, bool gravity = true) {
        auto& b = o.Add<engine::RigidBody>();
        b.SetMass(mass);
        b.SetKinematic(kinematic);
        b.SetUseGravity(gravity);
        return b;
    }
    // Zero or a negative count does nothing.
    void Steps(int n) {
        for (int i = 0; i < n; ++i) physics.Step();
    }
};

}  // namespace physics_test
