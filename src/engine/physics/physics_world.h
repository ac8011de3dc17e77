#pragma once
// One Bullet simulation per World (a world service): it owns the Bullet objects' world, keeps bodies,
// colliders and joints in step with their scene objects, runs the fixed step and turns
// trigger overlaps into entered / staying / exited notifications.
// Responsible for, on every step, in this order: building what changed (shapes, bodies,
// joints), following world scale and moved transforms, applying accumulated forces and
// drag, one Bullet step of exactly Clock::kFixedStepSeconds, writing dynamic bodies back
// to their transforms (parents before children), then the trigger notifications.
//
// Overlaps are the ones Bullet found at the start of the step, so a body that moves
// into a trigger on its own is reported one step later than one placed there by code.
// Pairs where neither side has a RigidBody (two static colliders) are never tested.
#include <array>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/ref.h"
#include "engine/physics/raycast_hit.h"

class btCollisionShape;
class btCompoundShape;
class btTriangleIndexVertexArray;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
struct btOverlapFilterCallback;

namespace engine {

class World;
class Collider;
class RigidBody;
class Joint;

// The Bullet shape built for a Collider; shared with the body that uses it.
struct ColliderShapeData {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCompoundShape> compound;  // only when the collider has a center offset
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::vector<float> vertices;  // mesh positions with the center offset applied
    std::vector<int> indices;
    bool isMesh = false;
    bool isSphere = false;
    ~ColliderShapeData();
    btCollisionShape* Top() const;  // what bodies and collision objects use
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The simulation of `world`, made and hooked into its physics stage on first use; components
    // share ownership so that the one they registered with outlives them.
    static std::shared_ptr<PhysicsWorld> For(World& world);
    static PhysicsWorld* Find(const World& world);  // nullptr when it has none yet

    void Step();     // one fixed step and its notifications (the stage hook calls it)
    void Prepare();  // builds what changed and follows moved transforms; Step and queries call it

    // Closest hit along the ray on a collider whose layer is in `mask`; triggers are
    // skipped unless `hitTriggers`. `direction` need not be normalised.
    bool CastRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, LayerMask mask,
                 RaycastHit& hit, bool hitTriggers = false);

    // Whether colliders on layers a and b meet (contacts and triggers) in this world. It starts
    // from the project's rules (Physics::SetLayerCollision, Project.json) as they are when the
    // simulation is made; a change here holds for this world alone, from its next step.
    bool LayersCollide(int a, int b) const;
    void SetLayerCollision(int a, int b, bool collide);

    void SetGravity(const glm::vec3& gravity);  // default (0, -9.81, 0); bodies pick it up at once
    glm::vec3 Gravity() const;                  // world units per second squared
    std::size_t OverlapCount() const { return m_overlaps.size(); }
    std::size_t BodyCount() const { return m_bodies.size(); }
    std::uint64_t StepCount() const { return m_stepCount; }

    // Registration, called by the components as they are enabled and disabled.
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);  // ends its overlaps with exits, delivered now
    // Takes a collider out without telling anyone: for one freed while still registered, whose
    // object may be half gone, so no hook may run for it.
    void Forget(Collider& collider);
    void AddJoint(Joint& joint);
    void RemoveJoint(Joint& joint);
    void Invalidate() { m_structureDirty = true; }  // something must be rebuilt at the next Prepare
    void BodyChanged(RigidBody& body);              // kinematic switch, collider set changed
    void ApplyMass(RigidBody& body);                // mass or shape scale changed on a live body
    void ApplyGravityFlag(RigidBody& body);

    // The collider whose shape a Bullet object carries (nullptr for a body with no shape).
    static Collider* ColliderOf(const btCollisionObject* object);
    static RigidBody* OwnerBodyOf(const btCollisionObject* object);

private:
    struct Overlap {
        Collider* a;
        Collider* b;
        std::uint64_t keyA;
        std::uint64_t keyB;
        bool operator<(const Overlap& o) const { return keyA != o.keyA ? keyA < o.keyA : keyB < o.keyB; }
        bool operator==(const Overlap& o) const { return keyA == o.keyA && keyB == o.keyB; }
    };
    enum class Notice { Entered, Staying, Exited };
    struct PendingNotice {
        Overlap pair;
        Notice notice;
        Ref<Collider> refA;
        Ref<Collider> refB;
    };

    void PrepareStructure();  // only the building part of Prepare
    void BuildShape(Collider& collider);
    void RebuildBody(RigidBody& body);
    void RebuildStandalone(Collider& collider);
    void RemoveStandalone(Collider& collider);
    void RebuildJoint(Joint& joint);
    void ReleaseJointsOf(RigidBody& body);
    void SyncScale(Collider& collider);
    void SyncBodyPose(RigidBody& body);
    void SyncStandalonePose(Collider& collider);
    void ApplyForces();
    void WriteBack();
    void UpdateOverlaps();
    void ExitOverlapsOf(Collider& collider);
    void Deliver(std::vector<PendingNotice>& notices);
    void DeliverOne(const PendingNotice& n);
    bool HasOverlap(const Overlap& pair) const;

    World& m_world;
    std::unique_ptr<btDefaultCollisionConfiguration> m_configuration;
    std::unique_ptr<btCollisionDispatcher> m_dispatcher;
    std::unique_ptr<btBroadphaseInterface> m_broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_solver;
    std::unique_ptr<btOverlapFilterCallback> m_filter;
    std::unique_ptr<btDiscreteDynamicsWorld> m_dynamics;

    std::vector<RigidBody*> m_bodies;
    std::vector<Collider*> m_colliders;
    std::vector<Joint*> m_joints;
    std::vector<Overlap> m_overlaps;                     // sorted
    std::vector<PendingNotice>* m_delivering = nullptr;  // the queue being delivered, if any
    std::uint64_t m_nextSerial = 1;
    std::uint64_t m_stepCount = 0;
    bool m_structureDirty = true;
    std::array<std::uint32_t, Layers::kMaxLayers> m_ignoredPairs{};  // bit b of entry a: a and b never meet
};

}  // namespace engine
