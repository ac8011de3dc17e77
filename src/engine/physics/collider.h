#pragma once
// The collision shape of a scene object: a sphere, box, capsule or triangle mesh,
// solid or a trigger. With a RigidBody on the same object it is that body's shape;
// without one it is static and follows its transform when moved. The shape follows the
// object's world scale on every physics step.
//
// Data fields: "shape" ("sphere" | "box" | "capsule" | "mesh"), "radius" (sphere,
// capsule), "size" (box, full edge lengths), "height" (capsule, end to end, along local
// Y), "center" (local offset), "isTrigger" (also "trigger"), "mesh" (a named collision
// mesh; empty: the MeshInstance or Terrain on the same object, found through
// Physics::SetMeshResolver of its world). The component's "enabled" flag takes it out of the world.
#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/data/type_description.h"
#include "engine/physics/collision_mesh.h"

class btCollisionObject;

namespace engine {

class PhysicsWorld;
class RigidBody;
struct ColliderShapeData;

enum class ColliderShape { Sphere, Box, Capsule, Mesh };

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    static void Describe(Describer<Collider>& d);  // the data fields listed above

    ColliderShape Shape() const { return m_shape; }
    void SetSphere(float radius);                             // rebuilt at the next step or query
    void SetBox(const glm::vec3& size);                       // full edge lengths
    void SetCapsule(float radius, float height);              // height end to end, along local Y
    void SetMesh(std::shared_ptr<const CollisionMesh> mesh);  // a mesh made in code
    void RefreshMesh();  // looks the mesh up again (a terrain whose heights changed)
    const std::shared_ptr<const CollisionMesh>& Mesh() const { return m_mesh; }  // after the first build
    float Radius() const { return m_radius; }
    const glm::vec3& Size() const { return m_size; }
    float Height() const { return m_height; }
    const glm::vec3& Center() const { return m_center; }
    void SetCenter(const glm::vec3& center);  // local offset of the shape; scales with the object

    bool IsTrigger() const { return m_isTrigger; }
    void SetTrigger(bool isTrigger);  // a trigger reports overlaps and pushes nothing
    RigidBody* AttachedBody() const { return m_attachedBody; }  // the body this is the shape of, if any

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    friend class PhysicsWorld;
    friend class RigidBody;
    void MarkShapeDirty();

    ColliderShape m_shape = ColliderShape::Box;
    float m_radius = 0.5f;
    glm::vec3 m_size{1.0f};
    float m_height = 2.0f;
    glm::vec3 m_center{0.0f};
    bool m_isTrigger = false;
    std::string m_meshName;

    // Run-time state, kept by PhysicsWorld.
    std::shared_ptr<PhysicsWorld> m_physics;
    std::shared_ptr<const CollisionMesh> m_mesh;
    bool m_meshGiven = false;  // set in code, not looked up
    std::shared_ptr<ColliderShapeData> m_shapeData;
    std::unique_ptr<btCollisionObject> m_standalone;  // when not the shape of a body
    RigidBody* m_attachedBody = nullptr;
    RigidBody* m_ownerBody = nullptr;  // nearest body on this object or above; never collides with it
    glm::vec3 m_appliedScale{1.0f};
    int m_addedLayer = -1;
    std::uint64_t m_serial = 0;
    bool m_shapeDirty = true;
    bool m_placementDirty = true;
    bool m_registered = false;
};

// "shape" is read from its name, so a typo fails with the list of known shapes.
template <>
struct FieldTraits<ColliderShape> {
    static void Read(const nlohmann::json& j, ColliderShape& out, ReadContext& ctx);
};

}  // namespace engine
