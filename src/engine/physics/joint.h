#pragma once
// Joins this object's RigidBody to a connected body, as ragdolls join their limbs:
// a cone-twist joint (shoulders, hips, neck) or a hinge (knees, elbows), with limits.
// The anchor is where the two meet, in this object's local space; the joint keeps the
// two bodies' relative pose at the moment it is first made, within the limits.
//
// Data fields: "jointType" ("coneTwist" | "hinge"), "connectedBody" ("@id" of an object
// with a RigidBody), "anchor", "axis" (local; the twist axis or the hinge axis),
// "swingLimit" and "twistLimit" (degrees, cone-twist), "lowLimit" and "highLimit"
// (degrees, hinge).
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/data/type_description.h"

class btTypedConstraint;

namespace engine {

class PhysicsWorld;
class RigidBody;

enum class JointType { ConeTwist, Hinge };

class Joint : public Component {
public:
    Joint();
    ~Joint() override;

    static void Describe(Describer<Joint>& d);  // the data fields listed above

    JointType Type() const { return m_type; }
    void SetType(JointType type);  // every setter rebuilds the joint at the next step
    RigidBody* ConnectedBody() const { return m_connectedBody.Get(); }
    void SetConnectedBody(RigidBody* body);        // rebuilt at the next step
    void SetAnchor(const glm::vec3& localAnchor);  // where the bodies meet, in this object's space
    void SetAxis(const glm::vec3& localAxis);      // twist axis (cone-twist) or hinge axis
    void SetConeLimits(float swingDegrees, float twistDegrees);   // swing about both cross axes
    void SetHingeLimits(float lowDegrees, float highDegrees);     // turn range about the axis
    bool IsConnected() const { return m_constraint != nullptr; }  // made and in the world

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class PhysicsWorld;
    void MarkDirty();

    JointType m_type = JointType::ConeTwist;
    Ref<RigidBody> m_connectedBody;
    glm::vec3 m_anchor{0.0f};
    glm::vec3 m_axis{1.0f, 0.0f, 0.0f};
    float m_swingLimit = 45.0f;
    float m_twistLimit = 20.0f;
    float m_lowLimit = -90.0f;
    float m_highLimit = 0.0f;

    std::shared_ptr<PhysicsWorld> m_physics;
    std::unique_ptr<btTypedConstraint> m_constraint;
    RigidBody* m_bodyA = nullptr;  // the bodies m_constraint was made with
    RigidBody* m_bodyB = nullptr;
    bool m_dirty = true;
    bool m_registered = false;
};

template <>
struct FieldTraits<JointType> {
    static void Read(const nlohmann::json& j, JointType& out, ReadContext& ctx);
};

}  // namespace engine
