#pragma once
// Makes a scene object a physics body: dynamic bodies are moved by gravity, forces and
// contacts and write their pose back to the transform (also under a parent transform);
// kinematic bodies follow their transform and are never moved by forces.
// Responsible for: mass, drag, gravity and kinematic switches at run time, velocities,
// and forces accumulated between steps and applied together at the next step.
//
// Data fields: "mass", "isKinematic" (also "kinematic"), "useGravity", "drag",
// "angularDrag". The shape is the first solid Collider on the same object.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "engine/core/component.h"
#include "engine/data/type_description.h"

class btRigidBody;
class btEmptyShape;

namespace engine {

class Collider;
class PhysicsWorld;
struct ColliderShapeData;

// How AddForce reads its vector; dt is the fixed step (0.02 s), m the mass.
enum class ForceKind {
    Force,           // newtons over the step: dv = F / m * dt
    Acceleration,    // units/s^2 over the step: dv = a * dt
    Impulse,         // at once: dv = J / m
    VelocityChange,  // at once: dv = v
};

class RigidBody : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    static void Describe(Describer<RigidBody>& d);  // the data fields listed above

    float Mass() const { return m_mass; }
    void SetMass(float mass);  // takes effect at once; masses below 0.0001 are raised to it
    bool IsKinematic() const { return m_isKinematic; }
    void SetKinematic(bool kinematic);  // kinematic -> dynamic keeps the current pose, starts at rest
    bool UseGravity() const { return m_useGravity; }
    void SetUseGravity(bool useGravity);  // at once
    float Drag() const { return m_drag; }
    void SetDrag(float drag) { m_drag = drag; }  // linear: v *= 1 / (1 + drag * dt) each step
    float AngularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float drag) { m_angularDrag = drag; }

    glm::vec3 Velocity() const;                          // world units per second
    void SetVelocity(const glm::vec3& velocity);         // ignored while kinematic
    glm::vec3 AngularVelocity() const;                   // radians per second, world axes
    void SetAngularVelocity(const glm::vec3& velocity);  // ignored while kinematic

    // Accumulates until the next physics step, where all modes apply together; a
    // kinematic body drops what was added.
    void AddForce(const glm::vec3& vector, ForceKind mode = ForceKind::Force);
    // The velocity change the accumulated forces will make at the next step.
    glm::vec3 PendingVelocityChange() const;

    // Moves a dynamic body at once (the transform moves with it).
    void Teleport(const glm::vec3& position, const glm::quat& rotation);

    btRigidBody* Native() const { return m_body.get(); }  // for joints; nullptr never

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    void MarkDirty();

    float m_mass = 1.0f;
    bool m_isKinematic = false;
    bool m_useGravity = true;
    float m_drag = 0.0f;
    float m_angularDrag = 0.05f;

    // Run-time state, kept by PhysicsWorld.
    std::shared_ptr<PhysicsWorld> m_physics;
    std::unique_ptr<btEmptyShape> m_emptyShape;
    std::unique_ptr<btRigidBody> m_body;
    std::shared_ptr<ColliderShapeData> m_shapeInUse;
    Collider* m_primary = nullptr;
    glm::vec3 m_forceSum{0.0f};
    glm::vec3 m_accelerationSum{0.0f};
    glm::vec3 m_impulseSum{0.0f};
    glm::vec3 m_velocityChangeSum{0.0f};
    glm::vec3 m_writtenPosition{0.0f};
    glm::quat m_writtenRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool m_hasWrittenPose = false;
    int m_addedLayer = -1;
    bool m_inWorld = false;
    bool m_dirty = true;
    bool m_registered = false;
};

}  // namespace engine
