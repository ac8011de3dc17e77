#pragma once
// Position, rotation and scale of a scene object relative to its parent, with the
// world-space views derived through the parent chain.
//
// Axes are left-handed, as in every data file: +X right, +Y up, +Z forward. A camera
// whose Forward() is +Z sees +X on the right of the screen, so view and projection
// matrices are built with the left-handed forms (glm::lookAtLH, glm::perspectiveLH_NO).
// Runs go downhill towards -Z ("back").
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : m_owner(owner) {}

    SceneObject& Owner() const { return m_owner; }
    Transform* Parent() const;  // nullptr for a root object

    const glm::vec3& LocalPosition() const { return m_localPosition; }
    const glm::quat& LocalRotation() const { return m_localRotation; }
    const glm::vec3& LocalScale() const { return m_localScale; }
    void SetLocalPosition(const glm::vec3& p) { m_localPosition = p; }
    void SetLocalRotation(const glm::quat& r) { m_localRotation = glm::normalize(r); }
    void SetLocalScale(const glm::vec3& s) { m_localScale = s; }
    glm::vec3 LocalEulerDegrees() const;
    void SetLocalEulerDegrees(const glm::vec3& degrees);  // applied Z, then X, then Y

    glm::vec3 Position() const;  // world space
    glm::quat Rotation() const;
    glm::vec3 LossyScale() const;  // world scale, ignoring skew
    void SetPosition(const glm::vec3& world);
    void SetRotation(const glm::quat& world);
    glm::vec3 EulerDegrees() const;

    glm::mat4 LocalMatrix() const;
    glm::mat4 WorldMatrix() const;  // parent chain composed; recomputed on every call
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;  // rotation only

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }  // +Z
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});

private:
    SceneObject& m_owner;
    glm::vec3 m_localPosition{0.0f};
    glm::quat m_localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_localScale{1.0f};
};

// Quaternion from Euler angles in degrees, in the order Z, X, Y (files and tweens use it).
glm::quat QuatFromEulerDegrees(const glm::vec3& degrees);
glm::vec3 EulerDegreesFromQuat(const glm::quat& q);

}  // namespace engine
