#pragma once
// The game's entry points to physics: installing the simulation in a world, ray casts
// against the current world, which layers collide, and where mesh colliders get their
// triangles from.
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/core/layers.h"
#include "engine/physics/collision_mesh.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

class World;
class SceneObject;
class PhysicsWorld;

class Physics {
public:
    // Makes `world`'s simulation and adds its FrameStage::PhysicsStep hook; calling it
    // again returns the same simulation. Physics components call it themselves.
    static PhysicsWorld& Install(World& world);

    // Closest non-trigger hit within maxDistance on the layers of `mask`, in the current
    // world; false (and `hit` untouched) when nothing is hit or there is no world.
    static bool CastRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                        LayerMask mask, RaycastHit& hit);

    // The project's rules for which layers meet (contacts and triggers), read from Project.json;
    // all pairs do by default. Each world's simulation starts from them when it is made and may
    // then change its own (PhysicsWorld::SetLayerCollision).
    static void SetLayerCollision(int a, int b, bool collide);
    static bool LayersCollide(int a, int b);
    static void ResetLayerCollisions();  // every pair collides again

    // Finds the triangles of a "mesh" collider: a mesh named with ProvideMesh in the object's
    // world, else the resolver set there, else (no name) the mesh of the MeshInstance or Terrain
    // on `object`.
    using MeshResolver =
        std::function<std::shared_ptr<const CollisionMesh>(SceneObject& object, const std::string& name)>;
    static void SetMeshResolver(World& world, MeshResolver resolver);  // replaces the default lookup there
    static std::shared_ptr<const CollisionMesh> ResolveMesh(SceneObject& object,
                                                            const std::string& name);  // nullptr: none found
    // Names a mesh made in code, so colliders of `world` can refer to it by "mesh".
    static void ProvideMesh(World& world, const std::string& name, std::shared_ptr<const CollisionMesh> mesh);
};

}  // namespace engine
