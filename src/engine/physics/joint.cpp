/*
 * Stores the settings of a joint and registers it with its PhysicsWorld while enabled. The Bullet
 * constraint is not touched here: each setter writes its value and calls MarkDirty, which flags
 * the joint and invalidates the world. Limits stay in degrees as given.
 */
#include "engine/physics/joint.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

// Kept out of the header because the unique_ptr member needs the full btTypedConstraint type.
Joint::Joint() = default;

Joint::~Joint() {
    // Disabling does not clear m_physics, so a joint disabled earlier calls RemoveJoint a second
    // time here; RemoveJoint has to accept a joint that is already out.
    if (m_physics) m_physics->RemoveJoint(*this);
}

void Joint::Describe(Describer<Joint>& d) {
    d.Field("jointType", &Joint::m_type);
    d.Field("connectedBody", &Joint::m_connectedBody);
    d.Field("anchor", &Joint::m_anchor);
    d.Field("axis", &Joint::m_axis);
    d.Field("swingLimit", &Joint::m_swingLimit);
    d.Field("twistLimit", &Joint::m_twistLimit);
    d.Field("lowLimit", &Joint::m_lowLimit);
    d.Field("highLimit", &Joint::m_highLimit);
}

void Joint::OnEnabled() {
    // Looked up at the first enabling and then kept, so enabling again returns to the same
    // simulation.
    if (!m_physics) m_physics = PhysicsWorld::For(GetWorld());
    m_physics->AddJoint(*this);
}

void Joint::OnDisabled() {
    if (m_physics) m_physics->RemoveJoint(*this);
}

void Joint::MarkDirty() {
    m_dirty = true;
    if (m_physics) m_physics->Invalidate();
}

void Joint::SetType(JointType type) {
    m_type = type;
    MarkDirty();
}

void Joint::SetConnectedBody(RigidBody* body) {
    m_connectedBody = body;
    MarkDirty();
}

void Joint::SetAnchor(const glm::vec3& localAnchor) {
    m_anchor = localAnchor;
    MarkDirty();
}

void Joint::SetAxis(const glm::vec3& localAxis) {
    m_axis = localAxis;
    MarkDirty();
}

void Joint::SetConeLimits(float swingDegrees, float twistDegrees) {
    m_swingLimit = swingDegrees;
    m_twistLimit = twistDegrees;
    MarkDirty();
}

void Joint::SetHingeLimits(float lowDegrees, float highDegrees) {
    m_lowLimit = lowDegrees;
    m_highLimit = highDegrees;
    MarkDirty();
}

void FieldTraits<JointType>::Read(const nlohmann::json& j, JointType& out, ReadContext& ctx) {
    // Comparing the JSON value directly needs no type check: a number or an object is simply
    // unequal and ends in the Fail below.
    if (j == "coneTwist") return void(out = JointType::ConeTwist);
    if (j == "hinge") return void(out = JointType::Hinge);
    ctx.Fail("expected \"coneTwist\" or \"hinge\"", j);
}

}  // namespace engine
