#pragma once
// A person of the finish-area crowd: stands until the ball enters the finish
// area, then runs between random points of the area, and falls as a ragdoll
// flung away from the ball when the ball touches it. Responsible for: the
// standing/ragdoll switch of its limb bodies and colliders, the endless run
// from point to point, and the push when hit (once; ragdoll is final).
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/type_description.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

class GameEndController;
namespace engine {
class Animator;
}

class GameEndPersonBehaviour : public engine::Component {
public:
    static constexpr float kTurnSeconds = 0.5f;
    static constexpr float kLift = 0.5f;  // added to the push direction's y: a hit always lifts

    static void Describe(engine::Describer<GameEndPersonBehaviour>& d);

    // Sets the animator's "Run" trigger and starts running to random points.
    void RunBabyRun();
    // state true: ragdoll pushed by forceDirection * _forcePower; false: standing
    // on the base collider.
    void ToggleRagdoll(bool state, const glm::vec3& forceDirection);
    // The push direction for a person at `person` hit by a ball at `ball`: away
    // from the ball, lifted by `lift`.
    static glm::vec3 HitDirection(const glm::vec3& person, const glm::vec3& ball, float lift = kLift);

    bool IsDead() const { return _isDead; }

protected:
    void OnCreated() override;
    void OnTriggerEntered(engine::Collider& other) override;

private:
    void FindTargetAndMove();
    bool IsRagdollBody(const engine::RigidBody& body) const;

    engine::Ref<engine::Collider> _baseCollider;
    float _runSpeed = 3.0f;
    engine::Ref<engine::RigidBody> _forceRigidbody;
    float _forcePower = 10.0f;
    float _lift = kLift;  // how far up the blow sends a person, for each unit it sends it away
    engine::Ref<GameEndController> _gameEndController;
    engine::Ref<engine::Animator> _animator;
    std::vector<engine::Ref<engine::RigidBody>> _rigidbodies;
    std::vector<engine::Ref<engine::Collider>> _colliders;
    bool _isDead = false;
    static inline const char* const _run = "Run";
};
