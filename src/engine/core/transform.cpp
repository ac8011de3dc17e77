/*
 * Stores just the local pose and derives world values on demand by recursing up through the
 * owner's parents, with nothing cached. The world setters go the other way, converting into the
 * parent's space before storing. Moving a parent therefore moves its descendants without touching
 * their data.
 */
#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/scene_object.h"

namespace engine {

glm::quat QuatFromEulerDegrees(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    // Z first, then X, then Y, all about fixed axes: q = Y * X * Z.
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 EulerDegreesFromQuat(const glm::quat& q) {
    // Normalized so that the matrix is a pure rotation, which the angle extraction relies on.
    const glm::mat4 m = glm::mat4_cast(glm::normalize(q));
    float y = 0, x = 0, z = 0;
    glm::extractEulerAngleYXZ(m, y, x, z);
    glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        // Extraction yields signed angles: -90 is reported as 270.
        if (degrees[i] < 0) degrees[i] += 360.0f;
    }
    return degrees;
}

Transform* Transform::Parent() const {
    SceneObject* parent = m_owner.Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

glm::vec3 Transform::LocalEulerDegrees() const { return EulerDegreesFromQuat(m_localRotation); }

void Transform::SetLocalEulerDegrees(const glm::vec3& degrees) { m_localRotation = QuatFromEulerDegrees(degrees); }

glm::mat4 Transform::LocalMatrix() const {
    // Builds translation * rotation * scale, so a point is scaled first, then rotated, then moved.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), m_localPosition);
    m *= glm::mat4_cast(m_localRotation);
    return glm::scale(m, m_localScale);
}

glm::mat4 Transform::WorldMatrix() const {
    const Transform* parent = Parent();
    return parent ? parent->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::vec3 Transform::Position() const {
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(m_localPosition) : m_localPosition;
}

glm::quat Transform::Rotation() const {
    const Transform* parent = Parent();
    // Normalized at each level so rounding does not build up along a deep chain.
    return parent ? glm::normalize(parent->Rotation() * m_localRotation) : m_localRotation;
}

glm::vec3 Transform::LossyScale() const {
    const Transform* parent = Parent();
    return parent ? parent->LossyScale() * m_localScale : m_localScale;
}

void Transform::SetPosition(const glm::vec3& world) {
    const Transform* parent = Parent();
    // Under an unrotated, unscaled parent at (10, 0, 0), world (12, 0, 0) is stored as (2, 0, 0).
    // The parent's matrix must be invertible.
    m_localPosition = parent ? parent->InverseTransformPoint(world) : world;
}

void Transform::SetRotation(const glm::quat& world) {
    const Transform* parent = Parent();
    // World is parent * local, so the parent's inverse has to stand on the left.
    m_localRotation = glm::normalize(parent ? glm::inverse(parent->Rotation()) * world : world);
}

glm::vec3 Transform::EulerDegrees() const { return EulerDegreesFromQuat(Rotation()); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(WorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(WorldMatrix()) * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return Rotation() * local; }

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    const glm::vec3 forward = worldTarget - Position();
    // A target within about 1e-6 units gives no usable direction, so the rotation stays as it is.
    if (glm::dot(forward, forward) < 1e-12f) return;
    glm::vec3 dir = glm::normalize(forward);
    glm::vec3 up = worldUp;
    // A view direction nearly parallel to up leaves no sideways axis; with the default up this
    // happens when looking straight up or down.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
    // quatLookAtLH makes +Z face the target, matching Forward().
    SetRotation(glm::quatLookAtLH(dir, up));
}

}  // namespace engine
