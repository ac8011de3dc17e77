/*
 * Holds a collider's settings and tells its PhysicsWorld when they change; no Bullet shape is
 * built here. The shape setters store their values and end in MarkShapeDirty, which leaves the
 * rebuilding to the world. Enabling registers the collider with the world and disabling removes
 * it, while the pointer to the world is kept for the next enabling and for the destructor.
 */
#include "engine/physics/collider.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics_world.h"

namespace engine {

// Defined here and not in the header because the unique_ptr member needs the full
// btCollisionObject type, which the header only declares.
Collider::Collider() = default;

Collider::~Collider() {
    // Normally OnDisabled has taken it out already; a collider freed while registered sends no exits.
    if (m_physics) m_physics->Forget(*this);
}

void Collider::Describe(Describer<Collider>& d) {
    d.Field("shape", &Collider::m_shape);
    d.Field("radius", &Collider::m_radius);
    d.Field("size", &Collider::m_size);
    d.Field("height", &Collider::m_height);
    d.Field("center", &Collider::m_center);
    d.Field("isTrigger", &Collider::m_isTrigger);
    // A second data name for the same member as "isTrigger".
    d.Field("trigger", &Collider::m_isTrigger);
    d.Field("mesh", &Collider::m_meshName);
}

void Collider::OnEnabled() {
    if (!m_physics) m_physics = PhysicsWorld::For(GetWorld());
    // Set before AddCollider, so a shape left from an earlier enabling counts as out of date when
    // the collider goes back in.
    m_shapeDirty = true;
    m_physics->AddCollider(*this);
}

void Collider::OnDisabled() {
    // Leaving the world ends every overlap with an exit, delivered now.
    if (m_physics) m_physics->RemoveCollider(*this);
}

void Collider::MarkShapeDirty() {
    m_shapeDirty = true;
    // Before the first enabling there is no world to tell; the flag alone is enough, since
    // OnEnabled registers the collider later.
    if (m_physics) m_physics->Invalidate();
}

void Collider::SetSphere(float radius) {
    m_shape = ColliderShape::Sphere;
    m_radius = radius;
    MarkShapeDirty();
}

void Collider::SetBox(const glm::vec3& size) {
    m_shape = ColliderShape::Box;
    m_size = size;
    MarkShapeDirty();
}

void Collider::SetCapsule(float radius, float height) {
    m_shape = ColliderShape::Capsule;
    m_radius = radius;
    m_height = height;
    MarkShapeDirty();
}

void Collider::SetMesh(std::shared_ptr<const CollisionMesh> mesh) {
    m_shape = ColliderShape::Mesh;
    // Read before the move below, which empties `mesh`. Passing null clears the flag, so
    // RefreshMesh may then drop the mesh and have it looked up.
    m_meshGiven = mesh != nullptr;
    m_mesh = std::move(mesh);
    MarkShapeDirty();
}

void Collider::RefreshMesh() {
    if (m_shape != ColliderShape::Mesh) return;
    if (!m_meshGiven) m_mesh.reset();  // a mesh given in code has no source to ask again
    MarkShapeDirty();
}

void Collider::SetCenter(const glm::vec3& center) {
    m_center = center;
    MarkShapeDirty();
}

void Collider::SetTrigger(bool isTrigger) {
    // Setting the same value again costs no rebuild.
    if (isTrigger == m_isTrigger) return;
    m_isTrigger = isTrigger;
    MarkShapeDirty();
}

void FieldTraits<ColliderShape>::Read(const nlohmann::json& j, ColliderShape& out, ReadContext& ctx) {
    if (j.is_string()) {
        const std::string name = j.get<std::string>();
        if (name == "sphere") return void(out = ColliderShape::Sphere);
        if (name == "box") return void(out = ColliderShape::Box);
        if (name == "capsule") return void(out = ColliderShape::Capsule);
        if (name == "mesh") return void(out = ColliderShape::Mesh);
    }
    // Reached by an unknown name as well as by a value that is no string; `out` has not been
    // written in either case.
    ctx.Fail("expected \"sphere\", \"box\", \"capsule\" or \"mesh\"", j);
}

}  // namespace engine
