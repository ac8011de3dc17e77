/*
 * Forwards ray casts to the current world's simulation, and keeps the two kinds of settings that
 * physics reads. The layer rules are one table for the whole process, while mesh names and the
 * resolver live in a service of each world. ResolveMesh goes through that service first and turns
 * to the object's own renderable last.
 */
#include "engine/physics/physics.h"

#include <array>
#include <map>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/renderable.h"

namespace engine {

namespace {

// Bit b of entry a: layers a and b do not collide.
std::array<std::uint32_t, Layers::kMaxLayers>& IgnoredPairs() {
    // Starts as all zeros, which means that every pair collides.
    static std::array<std::uint32_t, Layers::kMaxLayers> ignored{};
    return ignored;
}

// Where one world's "mesh" colliders get their triangles besides their own object's mesh.
struct MeshSources {
    Physics::MeshResolver resolver;
    std::map<std::string, std::shared_ptr<const CollisionMesh>> named;
};

bool ValidLayer(int layer) {
    // The index goes straight into the table and into a shift, so callers test it first.
    return layer >= 0 && layer < Layers::kMaxLayers;
}

}  // namespace

PhysicsWorld& Physics::Install(World& world) {
    return *PhysicsWorld::For(world);
}

bool Physics::CastRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, LayerMask mask,
                      RaycastHit& hit) {
    World* world = World::Current();
    if (!world) return false;
    PhysicsWorld* physics = PhysicsWorld::Find(*world);
    // A world without a simulation counts as a miss; the ray cast does not install one.
    if (!physics) return false;
    return physics->CastRay(origin, direction, maxDistance, mask, hit);
}

void Physics::SetLayerCollision(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b)) return;
    auto& ignored = IgnoredPairs();
    if (collide) {
        ignored[a] &= ~(1u << b);
        ignored[b] &= ~(1u << a);
    } else {
        // Both directions are written because LayersCollide reads entry `a` alone. Ignoring 1 and
        // 3 sets bit 3 in entry 1 and bit 1 in entry 3; with a equal to b, the same bit is set
        // twice and the layer ignores itself.
        ignored[a] |= 1u << b;
        ignored[b] |= 1u << a;
    }
}

bool Physics::LayersCollide(int a, int b) {
    // Matches SetLayerCollision, which drops rules for such layers, so they keep the default.
    if (!ValidLayer(a) || !ValidLayer(b)) return true;
    return (IgnoredPairs()[a] & (1u << b)) == 0;
}

void Physics::ResetLayerCollisions() {
    IgnoredPairs().fill(0);
}

void Physics::SetMeshResolver(World& world, MeshResolver resolver) {
    world.Service<MeshSources>().resolver = std::move(resolver);
}

std::shared_ptr<const CollisionMesh> Physics::ResolveMesh(SceneObject& object, const std::string& name) {
    if (const MeshSources* sources = object.GetWorld().FindService<MeshSources>()) {
        if (!name.empty()) {
            // A name stored with a null mesh ends the search here with null.
            if (auto it = sources->named.find(name); it != sources->named.end()) return it->second;
        }
        // The resolver's answer is final, even when it is null: the object's own mesh is not tried
        // after it.
        if (sources->resolver) return sources->resolver(object, name);
    }
    // An unknown name yields nothing rather than the object's own mesh, so a misspelt name does
    // not pass unnoticed as another shape.
    if (!name.empty()) return nullptr;
    // The mesh the object shows: a MeshInstance shape or a Terrain's heightfield.
    if (auto* renderable = object.Get<Renderable>()) {
        if (auto mesh = renderable->GetMesh()) return CollisionMesh::FromMesh(*mesh);
    }
    return nullptr;
}

void Physics::ProvideMesh(World& world, const std::string& name, std::shared_ptr<const CollisionMesh> mesh) {
    world.Service<MeshSources>().named[name] = std::move(mesh);
}

}  // namespace engine
