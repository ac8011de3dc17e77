/*
 * Wraps one Bullet body that exists from construction, while its membership in the simulation
 * follows enabling and disabling. Setters store the new value first and then tell PhysicsWorld, so
 * a value set before the first enable is simply kept until then. Forces never reach Bullet from
 * here: they are summed by kind, and PendingVelocityChange folds the sums into one velocity
 * change.
 */
#include "engine/physics/rigid_body.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
// Keeps the divisions by mass finite; Bullet also treats a mass of zero as a static body.
constexpr float kMinMass = 1e-4f;
constexpr int kBodyObject = 1;  // matches physics_world.cpp
}  // namespace

// The body holds a raw pointer to the empty shape, so m_emptyShape must stay declared before
// m_body: built first, destroyed last.
RigidBody::RigidBody() : m_emptyShape(std::make_unique<btEmptyShape>()) {
    btRigidBody::btRigidBodyConstructionInfo info(m_mass, nullptr, m_emptyShape.get());
    m_body = std::make_unique<btRigidBody>(info);
    m_body->setUserPointer(this);
    m_body->setUserIndex(kBodyObject);
}

RigidBody::~RigidBody() {
    // Also runs after OnDisabled, so RemoveBody can be called for a body already taken out.
    if (m_physics) m_physics->RemoveBody(*this);
}

void RigidBody::Describe(Describer<RigidBody>& d) {
    d.Field("mass", &RigidBody::m_mass);
    d.Field("isKinematic", &RigidBody::m_isKinematic);
    d.Field("kinematic", &RigidBody::m_isKinematic);
    d.Field("useGravity", &RigidBody::m_useGravity);
    d.Field("drag", &RigidBody::m_drag);
    d.Field("angularDrag", &RigidBody::m_angularDrag);
}

void RigidBody::OnEnabled() {
    // Describe binds m_mass directly, bypassing the clamp in SetMass; a mass of 0 from data
    // becomes 0.0001 here.
    m_mass = std::max(m_mass, kMinMass);
    if (!m_physics) m_physics = PhysicsWorld::For(GetWorld());
    m_physics->AddBody(*this);
}

void RigidBody::OnDisabled() {
    if (m_physics) m_physics->RemoveBody(*this);
}

void RigidBody::MarkDirty() {
    if (m_physics) m_physics->BodyChanged(*this);
}

void RigidBody::SetMass(float mass) {
    m_mass = std::max(mass, kMinMass);
    if (m_physics && m_inWorld) m_physics->ApplyMass(*this);
}

void RigidBody::SetKinematic(bool kinematic) {
    if (kinematic == m_isKinematic) return;
    m_isKinematic = kinematic;
    // Rebuilt at the next step or query; velocities and forces set meanwhile already
    // follow the new kind (AddForce and SetVelocity read the flag).
    if (m_registered) m_physics->BodyChanged(*this);
}

void RigidBody::SetUseGravity(bool useGravity) {
    m_useGravity = useGravity;
    if (m_physics && m_inWorld) m_physics->ApplyGravityFlag(*this);
}

glm::vec3 RigidBody::Velocity() const {
    return ToGlm(m_body->getLinearVelocity());
}

void RigidBody::SetVelocity(const glm::vec3& velocity) {
    if (m_isKinematic) return;  // a kinematic body's velocity follows its transform
    m_body->setLinearVelocity(ToBt(velocity));
    // Bullet does not move a sleeping body, so without waking it the new velocity would have no
    // effect.
    m_body->activate(true);
}

glm::vec3 RigidBody::AngularVelocity() const {
    return ToGlm(m_body->getAngularVelocity());
}

void RigidBody::SetAngularVelocity(const glm::vec3& velocity) {
    if (m_isKinematic) return;
    m_body->setAngularVelocity(ToBt(velocity));
    m_body->activate(true);
}

void RigidBody::AddForce(const glm::vec3& vector, ForceKind mode) {
    switch (mode) {
        case ForceKind::Force:
            m_forceSum += vector;
            break;
        case ForceKind::Acceleration:
            m_accelerationSum += vector;
            break;
        case ForceKind::Impulse:
            m_impulseSum += vector;
            break;
        case ForceKind::VelocityChange:
            m_velocityChangeSum += vector;
            break;
    }
}

glm::vec3 RigidBody::PendingVelocityChange() const {
    const float dt = Clock::kFixedStepSeconds;
    // With mass 2, force 10, acceleration 5, impulse 4 and velocity change 1 on one axis: 0.1 +
    // 0.1 + 2 + 1 = 3.2.
    return m_forceSum / m_mass * dt + m_accelerationSum * dt + m_impulseSum / m_mass + m_velocityChangeSum;
}

void RigidBody::Teleport(const glm::vec3& position, const glm::quat& rotation) {
    Transform& t = Object().GetTransform();
    t.SetPosition(position);
    t.SetRotation(rotation);
    // Prepare handles pending changes of the whole world, not just this body.
    if (m_physics) m_physics->Prepare();  // the body follows the moved transform
}

}  // namespace engine
