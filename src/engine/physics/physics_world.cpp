/*
 * Mirrors the scene's bodies, colliders and joints into a Bullet simulation, advances it in fixed
 * steps and carries the results back. Changes to components mostly just set dirty flags; the
 * Bullet objects are rebuilt together before a step or a ray cast. A step follows the scene's
 * transforms, applies forces, lets Bullet simulate, writes the dynamic bodies' poses back and then
 * tells objects about trigger overlaps. Components own their Bullet objects while the world holds
 * plain pointers to them, so removal detaches everything from Bullet at once instead of waiting
 * for the next rebuild.
 */
#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdio>
#include <glm/gtx/quaternion.hpp>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"

namespace engine {

namespace {

// userIndex of the Bullet objects we make, telling what userPointer points at.
constexpr int kBodyObject = 1;
constexpr int kColliderObject = 2;

// Bullet objects carry only an untyped pointer, so the user index must be checked before the cast.
// Objects with neither index count as layer 0.
int LayerOf(const btCollisionObject* object) {
    if (object->getUserIndex() == kBodyObject)
        return static_cast<const RigidBody*>(object->getUserPointer())->Object().Layer();
    if (object->getUserIndex() == kColliderObject)
        return static_cast<const Collider*>(object->getUserPointer())->Object().Layer();
    return 0;
}

// The one rule for which pairs meet: not a body with its own colliders, not two static
// colliders, and only layers that collide.
bool IsTriggerObject(const btCollisionObject* object) {
    return (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// The one rule for which pairs meet: never a body with its own colliders, never two
// static colliders, only pairs with a trigger or a dynamic body (kinematic against
// static pushes nothing), and only layers that collide.
bool PairAllowed(const PhysicsWorld& physics, const btCollisionObject* a, const btCollisionObject* b) {
    // Ownership decides more than the object itself: two separate colliders riding on the same
    // body give the same owner and are rejected, just like the body's own shape against either of
    // them.
    RigidBody* bodyA = PhysicsWorld::OwnerBodyOf(a);
    RigidBody* bodyB = PhysicsWorld::OwnerBodyOf(b);
    // Without an owner on either side both are fixed colliders. This comes before the trigger
    // test, so a trigger without a body does not notice a fixed collider.
    if (!bodyA && !bodyB) return false;
    if (bodyA == bodyB) return false;
    const bool dynamic = !a->isStaticOrKinematicObject() || !b->isStaticOrKinematicObject();
    if (!dynamic && !IsTriggerObject(a) && !IsTriggerObject(b)) return false;
    return physics.LayersCollide(LayerOf(a), LayerOf(b));
}

struct LayerFilter : btOverlapFilterCallback {
    explicit LayerFilter(const PhysicsWorld& p) : physics(p) {}
    const PhysicsWorld& physics;
    // Bullet asks this when the bounds of two objects begin to overlap, before it caches the pair.
    // Both group tests must pass, because each object's mask has to accept the other's group.
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
        // The group test first: it keeps static pairs and shapeless bodies out cheaply.
        if (!(proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask)) return false;
        if (!(proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask)) return false;
        return PairAllowed(physics, static_cast<const btCollisionObject*>(proxy0->m_clientObject),
                           static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    }
};

// Also checks pairs the broadphase cached before a layer changed.
class FilteringDispatcher : public btCollisionDispatcher {
public:
    FilteringDispatcher(btCollisionConfiguration* configuration, const PhysicsWorld& physics)
        : btCollisionDispatcher(configuration), m_physics(physics) {}
    // The base test also turns down pairs where both objects sleep and bodies whose joint switches
    // their collisions off, so it has to stay part of the answer.
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return btCollisionDispatcher::needsCollision(a, b) && PairAllowed(m_physics, a, b);
    }

private:
    const PhysicsWorld& m_physics;
};

// Mirrored scales are made positive, as a shape has no use for the sign. A scale of (1, -3, 2)
// becomes (1, 3, 2) for a box, and (3, 3, 3) for a sphere.
glm::vec3 ShapeScale(const Collider& collider, const glm::vec3& lossy) {
    const glm::vec3 s = glm::abs(lossy);
    if (collider.Shape() != ColliderShape::Sphere) return s;
    const float m = std::max({s.x, s.y, s.z});  // a sphere stays round
    return glm::vec3(m);
}

// Tells a real move from rounding noise. Lengths are compared squared to save a root. The
// quaternions q and -q are the same rotation, hence the absolute value of the dot product; with
// unit quaternions the tolerance lets turns of up to about 0.16 degrees pass as equal.
bool PoseDiffers(const glm::vec3& p0, const glm::quat& r0, const glm::vec3& p1, const glm::quat& r1) {
    constexpr float kPositionTolerance = 1e-5f;
    constexpr float kRotationTolerance = 1e-6f;
    const glm::vec3 d = p0 - p1;
    if (glm::dot(d, d) > kPositionTolerance * kPositionTolerance) return true;
    return 1.0f - std::abs(glm::dot(r0, r1)) > kRotationTolerance;
}

template <class T>
void EraseValue(std::vector<T*>& list, T* value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

}  // namespace

// ---- Shapes ----

ColliderShapeData::~ColliderShapeData() = default;

// The shape to hand to Bullet: the compound when the collider has an offset centre, otherwise the
// bare shape. Scaling must go through this one too, so that the offset grows with the shape.
btCollisionShape* ColliderShapeData::Top() const {
    return compound ? static_cast<btCollisionShape*>(compound.get()) : shape.get();
}

// ---- Set-up ----

PhysicsWorld::PhysicsWorld(World& world) : m_world(world) {
    m_configuration = std::make_unique<btDefaultCollisionConfiguration>();
    // Copies the global layer rules into this world's own table. Bit b of entry a means that
    // layers a and b ignore each other, so later calls to SetLayerCollision change this world
    // alone.
    for (int a = 0; a < Layers::kMaxLayers; ++a) {
        for (int b = 0; b < Layers::kMaxLayers; ++b) {
            if (!Physics::LayersCollide(a, b)) m_ignoredPairs[a] |= 1u << b;
        }
    }
    m_dispatcher = std::make_unique<FilteringDispatcher>(m_configuration.get(), *this);
    m_broadphase = std::make_unique<btDbvtBroadphase>();
    m_solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_dynamics = std::make_unique<btDiscreteDynamicsWorld>(m_dispatcher.get(), m_broadphase.get(),
                                                           m_solver.get(), m_configuration.get());
    m_filter = std::make_unique<LayerFilter>(*this);
    // Must be in place before any object is added, since Bullet consults it at the moment a pair
    // is created.
    m_dynamics->getPairCache()->setOverlapFilterCallback(m_filter.get());
    m_dynamics->setGravity(btVector3(0, -9.81f, 0));
    // We refresh the bounds of whatever we move ourselves; Bullet does the active bodies.
    m_dynamics->setForceUpdateAllAabbs(false);
    // The world owns this simulation and its hooks alike, and drops it only after its last frame.
    world.AddStageHook(FrameStage::PhysicsStep, [this](World&) { Step(); });
}

// Joints go first because their constraints refer to the bodies. Clearing m_registered is what
// makes a later Remove call from a component's destructor return at once instead of reaching into
// a world that is gone.
PhysicsWorld::~PhysicsWorld() {
    // Components normally leave first; anything still here is detached so that their
    // destructors find nothing to remove.
    for (Joint* joint : m_joints) {
        if (joint->m_constraint) m_dynamics->removeConstraint(joint->m_constraint.get());
        joint->m_registered = false;
    }
    for (Collider* collider : m_colliders) {
        RemoveStandalone(*collider);
        collider->m_registered = false;
    }
    for (RigidBody* body : m_bodies) {
        if (body->m_inWorld) m_dynamics->removeRigidBody(body->m_body.get());
        body->m_inWorld = false;
        body->m_registered = false;
    }
}

std::shared_ptr<PhysicsWorld> PhysicsWorld::For(World& world) {
    return world.SharedService<PhysicsWorld>();
}

// Returns a plain pointer, so unlike For it gives the caller no share in keeping the simulation
// alive.
PhysicsWorld* PhysicsWorld::Find(const World& world) {
    return world.FindService<PhysicsWorld>();
}

namespace {
bool ValidLayer(int layer) {
    return layer >= 0 && layer < Layers::kMaxLayers;
}
}  // namespace

// Layers out of range collide with everything. If layers 2 and 5 ignore each other, entry 2 has
// bit 5 (value 32) set and entry 5 has bit 2 (value 4) set.
bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (!ValidLayer(a) || !ValidLayer(b)) return true;
    return (m_ignoredPairs[a] & (1u << b)) == 0;
}

// Writes both entries so that the answer does not depend on the order in which a pair is asked
// about. Layers out of range are ignored.
void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (!ValidLayer(a) || !ValidLayer(b)) return;
    if (collide) {
        m_ignoredPairs[a] &= ~(1u << b);
        m_ignoredPairs[b] &= ~(1u << a);
    } else {
        m_ignoredPairs[a] |= 1u << b;
        m_ignoredPairs[b] |= 1u << a;
    }
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    m_dynamics->setGravity(ToBt(gravity));
}

glm::vec3 PhysicsWorld::Gravity() const {
    return ToGlm(m_dynamics->getGravity());
}

// For a body this is the collider that lends it its shape, which is null while the body has none,
// so callers must check the result.
Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object) {
    if (object->getUserIndex() == kColliderObject) return static_cast<Collider*>(object->getUserPointer());
    if (object->getUserIndex() == kBodyObject)
        return static_cast<RigidBody*>(object->getUserPointer())->m_primary;
    return nullptr;
}

// For a separate collider this is the body it rides on, as last worked out by RebuildStandalone.
// Null means that the collider is fixed scenery or that the object is not ours.
RigidBody* PhysicsWorld::OwnerBodyOf(const btCollisionObject* object) {
    if (object->getUserIndex() == kBodyObject) return static_cast<RigidBody*>(object->getUserPointer());
    if (object->getUserIndex() == kColliderObject)
        return static_cast<Collider*>(object->getUserPointer())->m_ownerBody;
    return nullptr;
}

// ---- Registration ----

void PhysicsWorld::AddBody(RigidBody& body) {
    if (body.m_registered) return;
    body.m_registered = true;
    body.m_dirty = true;
    // Forgets any pose from an earlier registration, so that RebuildBody takes the starting pose
    // from the transform.
    body.m_hasWrittenPose = false;
    m_bodies.push_back(&body);
    // Colliders on it and below it now belong to it (self-contacts off, shape taken over).
    for (Collider* c : body.Object().FindAllInChildren<Collider>(true)) c->m_placementDirty = true;
    m_structureDirty = true;
}

void PhysicsWorld::RemoveBody(RigidBody& body) {
    if (!body.m_registered) return;
    // Constraints hold references to the Bullet body, so they have to be gone before it leaves the
    // simulation.
    ReleaseJointsOf(body);
    if (body.m_inWorld) m_dynamics->removeRigidBody(body.m_body.get());
    body.m_inWorld = false;
    body.m_registered = false;
    // The empty shape goes in before the shared shape data is released; the other way round, the
    // Bullet body could briefly point at a destroyed shape.
    body.m_body->setCollisionShape(body.m_emptyShape.get());
    body.m_shapeInUse.reset();
    if (body.m_primary) {
        body.m_primary->m_attachedBody = nullptr;
        body.m_primary = nullptr;
    }
    // Colliders further down the hierarchy lose their owner as well. The placement flag lets the
    // next rebuild look for another body above them or turn them into fixed scenery.
    for (Collider* c : m_colliders) {
        if (c->m_ownerBody == &body || c->m_attachedBody == &body) {
            c->m_ownerBody = nullptr;
            c->m_attachedBody = nullptr;
            c->m_placementDirty = true;
            // Leave at once: Bullet must not keep a pointer to this body's owner.
            RemoveStandalone(*c);
        }
    }
    EraseValue(m_bodies, &body);
    m_structureDirty = true;
}

void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider.m_registered) return;
    collider.m_registered = true;
    // Serials rise in order of registration. They decide which collider becomes a body's shape and
    // give overlap pairs a stable order, which addresses would not.
    collider.m_serial = m_nextSerial++;
    collider.m_placementDirty = true;
    m_colliders.push_back(&collider);
    // A body on the same object may now take this collider as its shape, so it has to be rebuilt
    // too.
    for (RigidBody* b : m_bodies) {
        if (&b->Object() == &collider.Object()) b->m_dirty = true;
    }
    m_structureDirty = true;
}

// Sends the exit notices while the collider is still registered, then detaches it. A handler may
// already have removed it by then, which the check at the top of Forget absorbs.
void PhysicsWorld::RemoveCollider(Collider& collider) {
    if (!collider.m_registered) return;
    ExitOverlapsOf(collider);
    Forget(collider);
}

// Detaches the collider without telling anyone: its overlaps are dropped with no exit notices.
// RemoveCollider is the variant that announces them first.
void PhysicsWorld::Forget(Collider& collider) {
    if (!collider.m_registered) return;
    auto touches = [&](const Overlap& o) { return o.a == &collider || o.b == &collider; };
    m_overlaps.erase(std::remove_if(m_overlaps.begin(), m_overlaps.end(), touches), m_overlaps.end());
    RemoveStandalone(collider);
    if (RigidBody* body = collider.m_attachedBody) {
        // The body must stop using this shape now, before the collider can go away.
        if (body->m_inWorld) m_dynamics->removeRigidBody(body->m_body.get());
        // The body stays out of the simulation until the next rebuild, which puts it back with
        // another solid collider of its object or with the empty shape.
        body->m_inWorld = false;
        body->m_body->setCollisionShape(body->m_emptyShape.get());
        body->m_shapeInUse.reset();
        body->m_primary = nullptr;
        body->m_dirty = true;
        collider.m_attachedBody = nullptr;
    }
    collider.m_ownerBody = nullptr;
    collider.m_registered = false;
    EraseValue(m_colliders, &collider);
    m_structureDirty = true;
}

void PhysicsWorld::AddJoint(Joint& joint) {
    if (joint.m_registered) return;
    joint.m_registered = true;
    joint.m_dirty = true;
    m_joints.push_back(&joint);
    m_structureDirty = true;
}

void PhysicsWorld::RemoveJoint(Joint& joint) {
    if (!joint.m_registered) return;
    if (joint.m_constraint) m_dynamics->removeConstraint(joint.m_constraint.get());
    joint.m_constraint.reset();
    joint.m_bodyA = joint.m_bodyB = nullptr;
    joint.m_registered = false;
    EraseValue(m_joints, &joint);
}

// Drops the constraints but keeps the joints registered and dirty, so that they are built again
// once both of their bodies are back in the simulation.
void PhysicsWorld::ReleaseJointsOf(RigidBody& body) {
    for (Joint* joint : m_joints) {
        if (joint->m_bodyA != &body && joint->m_bodyB != &body) continue;
        if (joint->m_constraint) m_dynamics->removeConstraint(joint->m_constraint.get());
        joint->m_constraint.reset();
        joint->m_bodyA = joint->m_bodyB = nullptr;
        joint->m_dirty = true;
    }
}

void PhysicsWorld::BodyChanged(RigidBody& body) {
    body.m_dirty = true;
    m_structureDirty = true;
}

void PhysicsWorld::ApplyMass(RigidBody& body) {
    btRigidBody* rb = body.m_body.get();
    // A kinematic body must keep the zero mass RebuildBody gave it. An unregistered one gets its
    // mass when it is added and rebuilt.
    if (body.m_isKinematic || !body.m_registered) return;
    btVector3 inertia(0, 0, 0);
    btCollisionShape* shape = rb->getCollisionShape();
    if (shape->isConcave()) {
        // Bullet has no inertia for triangle meshes; the box around the mesh stands in.
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        // Bullet boxes take half extents, so a mesh reaching from -1 to 3 along an axis yields 2
        // there.
        btBoxShape box((hi - lo) * 0.5f);
        box.calculateLocalInertia(body.m_mass, inertia);
    } else if (shape->getShapeType() != EMPTY_SHAPE_PROXYTYPE) {
        shape->calculateLocalInertia(body.m_mass, inertia);
    } else {
        // Bullet reads a zero inertia as "cannot turn about this axis", so some value is needed. A
        // mass of 10 gives 1 on each axis.
        inertia = btVector3(1, 1, 1) * body.m_mass * 0.1f;  // a shapeless body can still turn
    }
    rb->setMassProps(body.m_mass, inertia);
    // setMassProps changes only the local inertia; this carries it over to the world-space tensor
    // the solver uses.
    rb->updateInertiaTensor();
}

// The flag matters as much as the zero vector: without it Bullet would put the world's gravity
// back when the body is added or the world's gravity changes.
void PhysicsWorld::ApplyGravityFlag(RigidBody& body) {
    btRigidBody* rb = body.m_body.get();
    if (body.m_useGravity) {
        rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(m_dynamics->getGravity());
    } else {
        rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb->setGravity(btVector3(0, 0, 0));
    }
}

// ---- Building ----

void PhysicsWorld::BuildShape(Collider& collider) {
    collider.m_shapeDirty = false;
    // Nothing in Bullet may point at the old shape once it is replaced; a body keeps
    // its own reference to it until RebuildBody swaps it.
    RemoveStandalone(collider);
    // The shape data is shared because a body may hold on to the old set while the collider
    // already has the new one.
    auto data = std::make_shared<ColliderShapeData>();
    switch (collider.m_shape) {
        case ColliderShape::Sphere:
            data->shape = std::make_unique<btSphereShape>(collider.m_radius);
            data->isSphere = true;
            break;
        case ColliderShape::Box:
            // Bullet wants half extents: a size of (2, 4, 6) is passed as (1, 2, 3).
            data->shape = std::make_unique<btBoxShape>(ToBt(collider.m_size * 0.5f));
            break;
        case ColliderShape::Capsule: {
            // Bullet's capsule height leaves out the round caps, while ours includes them. Height
            // 2 with radius 0.5 leaves a cylinder of 1; height 0.8 with the same radius would go
            // negative, so it is held at 0 and the capsule becomes a sphere.
            const float cylinder = std::max(0.0f, collider.m_height - 2.0f * collider.m_radius);
            data->shape = std::make_unique<btCapsuleShape>(collider.m_radius, cylinder);
            break;
        }
        case ColliderShape::Mesh: {
            if (!collider.m_mesh)
                collider.m_mesh = Physics::ResolveMesh(collider.Object(), collider.m_meshName);
            const CollisionMesh* mesh = collider.m_mesh.get();
            const auto problem = mesh ? mesh->Problem() : std::optional<std::string>("no mesh found");
            if (problem) {
                std::fprintf(stderr, "%s: Collider.mesh: %s; the collider is left out of the simulation\n",
                             collider.Object().Path().c_str(), problem->c_str());
                // Without shape data both RebuildBody and RebuildStandalone pass this collider
                // over. Its shape flag is already cleared, so the message is not repeated on each
                // step.
                collider.m_shapeData.reset();
                return;
            }
            data->isMesh = true;
            // Bullet's mesh interface only points at vertex and index memory and does not copy it.
            // The arrays therefore live in the same data object as the shape and must not be
            // resized after this.
            data->vertices.reserve(mesh->positions.size() * 3);
            for (const glm::vec3& p : mesh->positions) {
                const glm::vec3 q =
                    p + collider.m_center;  // the offset is baked in: ray hits keep their triangle
                data->vertices.insert(data->vertices.end(), {q.x, q.y, q.z});
            }
            data->indices.assign(mesh->indices.begin(), mesh->indices.end());
            btIndexedMesh part;
            part.m_numTriangles = static_cast<int>(mesh->TriangleCount());
            part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->indices.data());
            part.m_triangleIndexStride = 3 * sizeof(int);
            part.m_numVertices = static_cast<int>(mesh->positions.size());
            part.m_vertexBase = reinterpret_cast<const unsigned char*>(data->vertices.data());
            part.m_vertexStride = 3 * sizeof(float);
            part.m_indexType = PHY_INTEGER;
            part.m_vertexType = PHY_FLOAT;
            data->meshInterface = std::make_unique<btTriangleIndexVertexArray>();
            data->meshInterface->addIndexedMesh(part, PHY_INTEGER);
            // The constructor builds the triangle tree at once from the arrays, so they have to be
            // complete by now. The flag asks for compressed bounds in the tree.
            data->shape = std::make_unique<btBvhTriangleMeshShape>(data->meshInterface.get(), true);
            break;
        }
    }
    // Bullet's primitive shapes are centred on their origin, so an offset needs a compound around
    // them. With a single child a search tree would gain nothing, hence the false.
    if (!data->isMesh && collider.m_center != glm::vec3(0.0f)) {
        data->compound = std::make_unique<btCompoundShape>(false, 1);
        data->compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(collider.m_center)),
                                      data->shape.get());
    }
    collider.m_shapeData = std::move(data);
    // A fresh shape starts unscaled. Recording that makes SyncScale compare against the truth and
    // apply the object's scale to the new shape.
    collider.m_appliedScale = glm::vec3(1.0f);
    SyncScale(collider);
}

void PhysicsWorld::RebuildBody(RigidBody& body) {
    body.m_dirty = false;
    btRigidBody* rb = body.m_body.get();
    // Bullet sorts a body by its flags and collision group when it is added, so it is taken out
    // before these change and added again below.
    if (body.m_inWorld) m_dynamics->removeRigidBody(rb);
    body.m_inWorld = false;

    // The first solid collider of the object is the body's shape.
    Collider* primary = nullptr;
    // Triggers and colliders without a shape cannot serve. Among the rest the lowest serial wins:
    // with 4 and 9 on the object, 4 becomes the body's shape and 9 gets a collision object of its
    // own in RebuildStandalone.
    for (Collider* c : m_colliders) {
        if (&c->Object() != &body.Object() || c->m_isTrigger || !c->m_shapeData) continue;
        if (!primary || c->m_serial < primary->m_serial) primary = c;
    }
    // The collider that used to lend its shape is let go and marked, so that it gets an object of
    // its own again.
    if (body.m_primary && body.m_primary != primary) {
        body.m_primary->m_attachedBody = nullptr;
        body.m_primary->m_placementDirty = true;
    }
    body.m_primary = primary;
    if (primary) {
        primary->m_attachedBody = &body;
        // Marked so that RebuildStandalone removes its separate object; otherwise the same shape
        // would be in the simulation twice.
        primary->m_placementDirty = true;
        body.m_shapeInUse = primary->m_shapeData;
        rb->setCollisionShape(primary->m_shapeData->Top());
    } else {
        body.m_shapeInUse.reset();
        rb->setCollisionShape(body.m_emptyShape.get());
    }

    if (body.m_isKinematic) {
        rb->setMassProps(0, btVector3(0, 0, 0));
        // Bullet marks a massless body static and would put it to sleep; a kinematic body never sleeps.
        rb->setCollisionFlags((rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                              ~btCollisionObject::CF_STATIC_OBJECT);
        rb->setLinearVelocity(btVector3(0, 0, 0));
        rb->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        rb->setCollisionFlags(rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                          btCollisionObject::CF_STATIC_OBJECT));
        ApplyMass(body);
    }
    const Transform& t = body.Object().GetTransform();
    // A dynamic body that the game has not moved since the last write-back keeps Bullet's own
    // pose, so a rebuild for a new mass or shape does not disturb it.
    if (!body.m_hasWrittenPose || body.m_isKinematic ||
        PoseDiffers(t.Position(), t.Rotation(), body.m_writtenPosition, body.m_writtenRotation)) {
        const btTransform pose = ToBt(t.Position(), t.Rotation());
        rb->setWorldTransform(pose);
        // Setting the interpolation pose as well keeps a jump from being read as motion: Bullet
        // works out a kinematic body's velocity from the difference between the two.
        rb->setInterpolationWorldTransform(pose);
    }
    body.m_writtenPosition = t.Position();
    body.m_writtenRotation = t.Rotation();
    body.m_hasWrittenPose = true;

    const int group =
        body.m_isKinematic ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter;
    m_dynamics->addRigidBody(rb, group, btBroadphaseProxy::AllFilter);
    body.m_inWorld = true;
    if (body.m_isKinematic) {
        rb->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        rb->forceActivationState(ACTIVE_TAG);
        rb->setDeactivationTime(0);
    }
    // Has to follow both the mass and the adding: Bullet turns gravity into a force using the
    // mass, and adding a body may set its gravity.
    ApplyGravityFlag(body);
    rb->setDamping(0, 0);  // drag is ours (RigidBody::SetDrag), so it can exceed Bullet's [0, 1]
    m_dynamics->updateSingleAabb(rb);
    // A joint that could not be built earlier may have been waiting for this body, so it gets
    // another try.
    for (Joint* joint : m_joints) {
        if (!joint->m_constraint) joint->m_dirty = true;
    }
}

void PhysicsWorld::RemoveStandalone(Collider& collider) {
    if (!collider.m_standalone) return;
    m_dynamics->removeCollisionObject(collider.m_standalone.get());
    collider.m_standalone.reset();
}

void PhysicsWorld::RebuildStandalone(Collider& collider) {
    collider.m_placementDirty = false;
    // Worked out even for a collider that lends its shape to a body and so gets no object here. A
    // body that is not registered does not count as an owner.
    collider.m_ownerBody = collider.Object().FindInParents<RigidBody>();
    if (collider.m_ownerBody && !collider.m_ownerBody->m_registered) collider.m_ownerBody = nullptr;
    RemoveStandalone(collider);
    if (collider.m_attachedBody || !collider.m_shapeData) return;

    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(collider.m_shapeData->Top());
    object->setUserPointer(&collider);
    object->setUserIndex(kColliderObject);
    int flags = 0;
    // Colliders that ride on a body are moved every step, so Bullet treats them as kinematic.
    flags |=
        collider.m_ownerBody ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (collider.m_isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    // Bullet skips pairs in which both objects are inactive. Keeping these awake means that a body
    // falling asleep inside a trigger still counts as being in it.
    if (collider.m_isTrigger || collider.m_ownerBody) object->setActivationState(DISABLE_DEACTIVATION);
    const Transform& t = collider.Object().GetTransform();
    object->setWorldTransform(ToBt(t.Position(), t.Rotation()));
    const int group =
        collider.m_ownerBody ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::StaticFilter;
    // Layer rules are applied by the filter callback; the groups only keep static pairs out.
    const int mask = collider.m_ownerBody ? btBroadphaseProxy::AllFilter
                                          : (btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    m_dynamics->addCollisionObject(object.get(), group, mask);
    collider.m_standalone = std::move(object);
    m_dynamics->updateSingleAabb(collider.m_standalone.get());
}

void PhysicsWorld::RebuildJoint(Joint& joint) {
    joint.m_dirty = false;
    if (joint.m_constraint) m_dynamics->removeConstraint(joint.m_constraint.get());
    joint.m_constraint.reset();
    joint.m_bodyA = joint.m_bodyB = nullptr;

    RigidBody* a = joint.Object().Get<RigidBody>();
    RigidBody* b = joint.m_connectedBody.Get();
    // Leaves the joint without a constraint when an end is missing, both ends are the same body,
    // or a body is not in the simulation. RebuildBody marks it dirty again when a body arrives.
    if (!a || !b || a == b || !a->m_inWorld || !b->m_inWorld) return;

    const Transform& t = joint.Object().GetTransform();
    const glm::vec3 pivot = t.TransformPoint(joint.m_anchor);
    // The axis is in the joint object's local space and need not have unit length. One that is
    // close to zero cannot be normalized, so X stands in.
    const glm::vec3 axis =
        glm::length(joint.m_axis) > 1e-6f ? glm::normalize(joint.m_axis) : glm::vec3(1, 0, 0);
    // Cone-twist twists about the frame's X, a hinge turns about its Z.
    const glm::vec3 frameAxis =
        joint.m_type == JointType::ConeTwist ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
    const glm::quat align = glm::rotation(frameAxis, axis);
    // Align turns the constraint's own axis onto the joint's, and the object's rotation takes that
    // into the world. A hinge with axis (0, 1, 0) gets its Z turned onto the object's Y.
    const btTransform worldFrame = ToBt(pivot, t.Rotation() * align);
    btRigidBody& ra = *a->m_body;
    btRigidBody& rb = *b->m_body;
    // Both local frames come from one world frame, so the joint starts satisfied in the current
    // poses. This is why the bodies must be posed before joints are built.
    const btTransform frameA = ra.getWorldTransform().inverse() * worldFrame;
    const btTransform frameB = rb.getWorldTransform().inverse() * worldFrame;
    if (joint.m_type == JointType::ConeTwist) {
        auto cone = std::make_unique<btConeTwistConstraint>(ra, rb, frameA, frameB);
        const float swing = glm::radians(joint.m_swingLimit);
        cone->setLimit(swing, swing, glm::radians(joint.m_twistLimit));
        joint.m_constraint = std::move(cone);
    } else {
        auto hinge = std::make_unique<btHingeConstraint>(ra, rb, frameA, frameB);
        hinge->setLimit(glm::radians(joint.m_lowLimit), glm::radians(joint.m_highLimit));
        joint.m_constraint = std::move(hinge);
    }
    m_dynamics->addConstraint(joint.m_constraint.get(), true);  // joined limbs never collide
    joint.m_bodyA = a;
    joint.m_bodyB = b;
}

// ---- Following the scene ----

void PhysicsWorld::SyncScale(Collider& collider) {
    if (!collider.m_shapeData) return;
    const glm::vec3 scale = ShapeScale(collider, collider.Object().GetTransform().LossyScale());
    // An exact comparison is enough, as it only skips scales that have not changed. It matters for
    // meshes, whose triangle tree Bullet rebuilds on scaling.
    if (scale == collider.m_appliedScale) return;
    collider.m_appliedScale = scale;
    // The floor keeps a flattened object from giving Bullet a shape of zero size. The recorded
    // scale is the one before the floor, so code that divides by it must apply the floor again.
    collider.m_shapeData->Top()->setLocalScaling(ToBt(glm::max(scale, glm::vec3(1e-4f))));
    if (RigidBody* body = collider.m_attachedBody) {
        // Inertia depends on the size of the shape, so it is worked out again even though the mass
        // is the same.
        ApplyMass(*body);
        body->m_body->activate(true);  // a sleeping body must wake to push out of what it now overlaps
        if (body->m_inWorld) m_dynamics->updateSingleAabb(body->m_body.get());
    }
    if (collider.m_standalone) m_dynamics->updateSingleAabb(collider.m_standalone.get());
}

void PhysicsWorld::SyncBodyPose(RigidBody& body) {
    if (!body.m_inWorld) return;
    btRigidBody* rb = body.m_body.get();
    const Transform& t = body.Object().GetTransform();
    const glm::vec3 position = t.Position();
    const glm::quat rotation = t.Rotation();
    if (body.m_isKinematic) {
        // Only the world transform moves: Bullet derives the kinematic velocity from the
        // step-to-step change, so contacts push what the body runs into.
        const btTransform& current = rb->getWorldTransform();
        if (!PoseDiffers(position, rotation, ToGlm(current.getOrigin()), ToGlm(current.getRotation())))
            return;
        rb->setWorldTransform(ToBt(position, rotation));
        m_dynamics->updateSingleAabb(rb);
        return;
    }
    // Compares with what was last written to the transform and not with Bullet's pose. If the
    // write-back left a height of 5 and the game sets 8, the body jumps to 8 and keeps its
    // velocity.
    if (!PoseDiffers(position, rotation, body.m_writtenPosition, body.m_writtenRotation)) return;
    // Game code (or a parent) moved the transform since the last write-back: follow it.
    const btTransform pose = ToBt(position, rotation);
    rb->setWorldTransform(pose);
    rb->setInterpolationWorldTransform(pose);
    rb->activate(true);
    m_dynamics->updateSingleAabb(rb);
    body.m_writtenPosition = position;
    body.m_writtenRotation = rotation;
}

void PhysicsWorld::SyncStandalonePose(Collider& collider) {
    btCollisionObject* object = collider.m_standalone.get();
    if (!object) return;
    const Transform& t = collider.Object().GetTransform();
    const glm::vec3 position = t.Position();
    const glm::quat rotation = t.Rotation();
    const btTransform& current = object->getWorldTransform();
    if (!PoseDiffers(position, rotation, ToGlm(current.getOrigin()), ToGlm(current.getRotation()))) return;
    object->setWorldTransform(ToBt(position, rotation));
    m_dynamics->updateSingleAabb(object);
}

// Structure comes first, since following scales and poses needs the shapes and objects it builds.
void PhysicsWorld::Prepare() {
    PrepareStructure();
    for (Collider* c : m_colliders) {
        SyncScale(*c);
        SyncStandalonePose(*c);
    }
    for (RigidBody* b : m_bodies) SyncBodyPose(*b);
}

// The order is a chain: bodies take their shape from colliders, separate objects depend on which
// collider a body took, and joints need both bodies in the simulation. Each stage may mark work
// for a later one.
void PhysicsWorld::PrepareStructure() {
    if (m_structureDirty) {
        // Cleared before the work, so that a mark set while building survives for the next pass.
        m_structureDirty = false;
        for (Collider* c : m_colliders) {
            if (c->m_shapeDirty) {
                BuildShape(*c);
                for (RigidBody* b : m_bodies) {
                    if (&b->Object() == &c->Object()) b->m_dirty = true;
                }
                c->m_placementDirty = true;
            }
        }
        for (RigidBody* b : m_bodies) {
            if (b->m_dirty) RebuildBody(*b);
        }
        for (Collider* c : m_colliders) {
            if (c->m_placementDirty) RebuildStandalone(*c);
        }
        for (Joint* j : m_joints) {
            if (j->m_dirty) RebuildJoint(*j);
        }
    }
}

// ---- Stepping ----

void PhysicsWorld::ApplyForces() {
    const float dt = Clock::kFixedStepSeconds;
    for (RigidBody* body : m_bodies) {
        // Collected before the sums are cleared. Forces on a kinematic body, or on one outside the
        // simulation, are dropped here and do not pile up.
        const glm::vec3 dv = body->PendingVelocityChange();
        body->m_forceSum = body->m_accelerationSum = body->m_impulseSum = body->m_velocityChangeSum =
            glm::vec3(0.0f);
        if (!body->m_inWorld || body->m_isKinematic) continue;
        btRigidBody* rb = body->m_body.get();
        glm::vec3 v = ToGlm(rb->getLinearVelocity()) + dv;
        // Only a real change wakes the body; waking it on every step would keep it from ever
        // falling asleep.
        if (dv != glm::vec3(0.0f)) rb->activate(true);
        // Dividing keeps strong drag stable: when drag times the step is 1 the speed halves, and
        // at 3 a quarter is left. It can never reverse the motion, as a factor of 1 - drag * dt
        // could.
        if (body->m_drag > 0.0f) v *= 1.0f / (1.0f + body->m_drag * dt);
        rb->setLinearVelocity(ToBt(v));
        if (body->m_angularDrag > 0.0f) {
            rb->setAngularVelocity(rb->getAngularVelocity() * (1.0f / (1.0f + body->m_angularDrag * dt)));
        }
    }
}

void PhysicsWorld::WriteBack() {
    std::vector<std::pair<int, RigidBody*>> moved;
    for (RigidBody* body : m_bodies) {
        if (!body->m_inWorld || body->m_isKinematic) continue;
        int depth = 0;
        for (const SceneObject* p = body->Object().Parent(); p; p = p->Parent()) ++depth;
        moved.emplace_back(depth, body);
    }
    // Parents first: a child's world pose is only right once its parent is in place.
    std::stable_sort(moved.begin(), moved.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    for (const auto& [depth, body] : moved) {
        if (!body->m_body->isActive()) continue;  // asleep: still where it was written
        const btTransform& pose = body->m_body->getWorldTransform();
        Transform& t = body->Object().GetTransform();
        t.SetPosition(ToGlm(pose.getOrigin()));
        t.SetRotation(ToGlm(pose.getRotation()));
        // Reads the transform back instead of storing Bullet's pose. The trip through the parent's
        // transform may round, and SyncBodyPose would otherwise take that difference for a move
        // made by the game.
        body->m_writtenPosition = t.Position();
        body->m_writtenRotation = t.Rotation();
    }
    // Colliders that ride on bodies follow them now, so queries after the step see them.
    for (Collider* c : m_colliders) {
        if (c->m_ownerBody) SyncStandalonePose(*c);
    }
}

// Runs once per physics frame stage. Triggers come last, so their handlers see transforms and
// colliders already in their new places.
void PhysicsWorld::Step() {
    Prepare();
    ApplyForces();
    // Zero substeps tells Bullet to advance by exactly the time given, in one step, without saving
    // up leftover time or interpolating.
    m_dynamics->stepSimulation(Clock::kFixedStepSeconds, 0, Clock::kFixedStepSeconds);
    ++m_stepCount;
    WriteBack();
    UpdateOverlaps();
}

// ---- Triggers ----

bool PhysicsWorld::HasOverlap(const Overlap& pair) const {
    // Needs m_overlaps sorted. UpdateOverlaps stores it sorted, and the removals elsewhere keep
    // the order of what remains.
    return std::binary_search(m_overlaps.begin(), m_overlaps.end(), pair);
}

void PhysicsWorld::UpdateOverlaps() {
    std::vector<Overlap> current;
    const int count = m_dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* manifold = m_dispatcher->getManifoldByIndexInternal(i);
        Collider* a = ColliderOf(manifold->getBody0());
        Collider* b = ColliderOf(manifold->getBody1());
        if (!a || !b || (!a->m_isTrigger && !b->m_isTrigger)) continue;
        bool touching = false;
        for (int p = 0; p < manifold->getNumContacts() && !touching; ++p) {
            // Bullet keeps contact points for shapes that are merely close. A negative distance
            // means they really overlap, so a gap of 0.01 does not count.
            touching = manifold->getContactPoint(p).getDistance() < 0.0f;
        }
        if (!touching) continue;
        // Puts the lower serial first, so that colliders 7 and 3 are stored as (3, 7) whichever
        // way Bullet lists them. The same pair can then be found again in the next step.
        if (b->m_serial < a->m_serial) std::swap(a, b);
        current.push_back({a, b, a->m_serial, b->m_serial});
    }
    std::sort(current.begin(), current.end());
    current.erase(std::unique(current.begin(), current.end()), current.end());

    std::vector<PendingNotice> notices;
    // Compares the old and new sets: pairs only in the old one have ended, pairs in both are
    // staying, and the rest are new. Exits are queued ahead of the others.
    for (const Overlap& o : m_overlaps) {
        if (!std::binary_search(current.begin(), current.end(), o))
            notices.push_back({o, Notice::Exited, o.a, o.b});
    }
    for (const Overlap& o : current) {
        const Notice n = HasOverlap(o) ? Notice::Staying : Notice::Entered;
        notices.push_back({o, n, o.a, o.b});
    }
    // Replaced before delivery, because DeliverOne checks each notice against the current set, and
    // handlers that remove colliders must edit that set.
    m_overlaps = std::move(current);
    Deliver(notices);
}

void PhysicsWorld::ExitOverlapsOf(Collider& collider) {
    std::vector<PendingNotice> exits;
    auto touches = [&](const Overlap& o) { return o.a == &collider || o.b == &collider; };
    for (const Overlap& o : m_overlaps) {
        if (touches(o)) exits.push_back({o, Notice::Exited, o.a, o.b});
    }
    if (exits.empty()) return;
    // Erased before anything is sent, so that entry and staying notices still queued for these
    // pairs are dropped and a second call finds nothing to report.
    m_overlaps.erase(std::remove_if(m_overlaps.begin(), m_overlaps.end(), touches), m_overlaps.end());
    if (m_delivering) {
        // A handler switched a collider off: its exits follow the notice being delivered.
        m_delivering->insert(m_delivering->end(), exits.begin(), exits.end());
        return;
    }
    Deliver(exits);
}

void PhysicsWorld::Deliver(std::vector<PendingNotice>& notices) {
    // The queue lives on this frame's stack: a handler that throws must not leave it behind
    // for the exits that tearing the world down delivers later.
    struct Delivering {
        std::vector<PendingNotice>*& current;
        std::vector<PendingNotice>* outer;
        Delivering(std::vector<PendingNotice>*& c, std::vector<PendingNotice>* queue) : current(c), outer(c) {
            current = queue;
        }
        ~Delivering() { current = outer; }
    } delivering(m_delivering, &notices);
    // Handlers may append to `notices`, so walk it by index.
    for (std::size_t i = 0; i < notices.size(); ++i) {
        // A copy, not a reference: a handler that switches a collider off appends to this vector,
        // which may move its elements.
        const PendingNotice n = notices[i];
        DeliverOne(n);
    }
}

void PhysicsWorld::DeliverOne(const PendingNotice& n) {
    Collider* a = n.refA.Get();
    Collider* b = n.refB.Get();
    // The references are looked up only now, as an earlier handler may have destroyed a collider
    // after the notice was queued.
    if (!a || !b) return;
    // An overlap ended by a handler earlier in this step has had its exit instead.
    if (n.notice != Notice::Exited && !HasOverlap(n.pair)) return;
    SceneObject& objectA = a->Object();
    SceneObject& objectB = b->Object();
    switch (n.notice) {
        case Notice::Entered:
            // Each side's object is told about the other side's collider. The first handler may
            // end the overlap, in which case its exit is already queued, so the second side is
            // asked about again before it hears of an entry.
            m_world.SendTriggerEntered(objectA, *b);
            if (HasOverlap(n.pair)) m_world.SendTriggerEntered(objectB, *a);
            break;
        case Notice::Staying:
            m_world.SendTriggerStaying(objectA, *b);
            if (HasOverlap(n.pair)) m_world.SendTriggerStaying(objectB, *a);
            break;
        case Notice::Exited:
            // Both sides hear of an exit without another check, since the pair has already left
            // the overlap set.
            m_world.SendTriggerExited(objectA, *b);
            m_world.SendTriggerExited(objectB, *a);
            break;
    }
}

// ---- Queries ----

namespace {

struct FilteredRay : btCollisionWorld::ClosestRayResultCallback {
    FilteredRay(const btVector3& from, const btVector3& to, LayerMask mask, bool hitTriggers)
        : ClosestRayResultCallback(from, to), m_mask(mask), m_hitTriggers(hitTriggers) {}

    // Replaces Bullet's group test with the caller's layer mask: a collider on layer 3 needs the
    // bit of value 8. A body is judged by the collider that lends it its shape, and a shapeless
    // body is passed over.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Collider* collider = PhysicsWorld::ColliderOf(object);
        if (!collider) return false;
        if (collider->IsTrigger() && !m_hitTriggers) return false;
        const int layer = collider->Object().Layer();
        return layer >= 0 && layer < 32 && (m_mask & (1u << layer)) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // Bullet reports a hit here only if it is no farther than the best so far, so the last
        // index kept belongs to the closest hit. It is -1 when the shape has no parts.
        m_triangle = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    LayerMask m_mask;
    bool m_hitTriggers;
    int m_triangle = -1;
};

}  // namespace

bool PhysicsWorld::CastRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           LayerMask mask, RaycastHit& hit, bool hitTriggers) {
    const float length = glm::length(direction);
    // Written as a negated comparison so that a distance that is not a number is turned down too.
    // On every failure the caller's hit is left as it was.
    if (length < 1e-8f || !(maxDistance > 0.0f)) return false;
    // Trigger handlers cast rays on every step (snow tracks); the poses were written a
    // moment ago, so only what was added or switched needs building then.
    if (m_delivering) {
        PrepareStructure();
    } else {
        Prepare();
    }
    const glm::vec3 dir = direction / length;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * maxDistance);
    FilteredRay ray(from, to, mask, hitTriggers);
    m_dynamics->rayTest(from, to, ray);
    if (!ray.hasHit()) return false;
    Collider* collider = ColliderOf(ray.m_collisionObject);
    if (!collider) return false;

    hit = RaycastHit{};
    hit.point = ToGlm(ray.m_hitPointWorld);
    hit.normal = glm::normalize(ToGlm(ray.m_hitNormalWorld));
    // Bullet reports the hit as a fraction of the ray: 0.25 on a ray of 40 is a distance of 10.
    // The direction was normalized above, so this is in world units.
    hit.distance = ray.m_closestHitFraction * maxDistance;
    hit.collider = collider;
    const ColliderShapeData* shape = collider->m_shapeData.get();
    if (shape && shape->isMesh && collider->m_mesh && ray.m_triangle >= 0) {
        hit.triangleIndex = ray.m_triangle;
        const btVector3 local = ray.m_collisionObject->getWorldTransform().invXform(ray.m_hitPointWorld);
        // Undoes what building the shape did, in reverse: first the scale, then the baked-in
        // centre. With centre 1 and scale 2, a mesh point at 3 was stored as 4 and scaled to 8;
        // here 8 / 2 - 1 gives 3 again.
        const glm::vec3 unscaled = ToGlm(local) / glm::max(collider->m_appliedScale, glm::vec3(1e-4f));
        hit.textureCoord = collider->m_mesh->TextureCoordAt(static_cast<std::size_t>(ray.m_triangle),
                                                            unscaled - collider->m_center);
    }
    return true;
}

}  // namespace engine
