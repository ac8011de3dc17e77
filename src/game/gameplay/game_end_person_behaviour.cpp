/*
 * Moves one person of the crowd through standing, running and lying as a ragdoll. Creation
 * collects the limb bodies and colliders and puts them in the standing state. Running is a chain
 * of tweens in which each finished move asks the finish area for the next point. The ball's touch
 * marks the person dead, ends that chain and hands the limbs to physics with a push; the dead flag
 * then blocks both a second hit and a new run.
 */
#include "game/gameplay/game_end_person_behaviour.h"

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/data/event_log.h"
#include "engine/tween/tween.h"
#include "game/gameplay/game_end_controller.h"
#include "game/gameplay/snowball_move_controller.h"

void GameEndPersonBehaviour::Describe(engine::Describer<GameEndPersonBehaviour>& d) {
    d.Field("_baseCollider", &GameEndPersonBehaviour::_baseCollider)
        .Field("_runSpeed", &GameEndPersonBehaviour::_runSpeed)
        .Field("_forceRigidbody", &GameEndPersonBehaviour::_forceRigidbody)
        .Field("_forcePower", &GameEndPersonBehaviour::_forcePower)
        .Field("_lift", &GameEndPersonBehaviour::_lift);
}

void GameEndPersonBehaviour::OnCreated() {
    _gameEndController = Object().FindInParents<GameEndController>();
    _animator = Object().FindInChildren<engine::Animator>(true);
    for (engine::RigidBody* body : Object().FindAllInChildren<engine::RigidBody>(true))
        _rigidbodies.emplace_back(body);
    for (engine::Collider* collider : Object().FindAllInChildren<engine::Collider>(true))
        _colliders.emplace_back(collider);
    // Standing from the start: the physics steps before the first frame must not
    // see loose limbs.
    ToggleRagdoll(false, glm::vec3(0.0f));
}

void GameEndPersonBehaviour::RunBabyRun() {
    if (_isDead) return;  // a fallen person stays down
    if (_animator) _animator->SetTrigger(_run);
    FindTargetAndMove();
}

void GameEndPersonBehaviour::FindTargetAndMove() {
    // A speed of zero or less would spoil the division that gives the move's duration.
    if (!_gameEndController || _runSpeed <= 0.0f) return;
    engine::Transform& transform = GetTransform();
    const glm::vec3 p = _gameEndController->GetRandomPosition();
    // Keeps the person's own height, so the run stays level.
    const glm::vec3 q(p.x, transform.Position().y, p.z);
    engine::Tween::LookAt(transform, q, kTurnSeconds);
    // Time follows distance, so the pace is the same for near and far points: 6 units at speed 3
    // take 2 s.
    const float seconds = glm::length(q - transform.Position()) / _runSpeed;
    engine::Tween::Move(transform, q, seconds).SetEase(engine::Ease::Linear).OnDone([this] {
        FindTargetAndMove();
    });
}

glm::vec3 GameEndPersonBehaviour::HitDirection(const glm::vec3& person, const glm::vec3& ball, float lift) {
    glm::vec3 d = person - ball;
    const float length = glm::length(d);
    // Centres that coincide give no direction, leaving only the lift. Otherwise a person at (3, 0,
    // 4) and a ball at the origin give (0.6, 0, 0.8), and a lift of 0.5 makes it (0.6, 0.5, 0.8),
    // which is not normalised again.
    d = length > 0.00001f ? d / length : glm::vec3(0.0f);
    d.y += lift;
    return d;
}

void GameEndPersonBehaviour::OnTriggerEntered(engine::Collider& other) {
    if (_isDead) return;
    const SnowballMoveController* ball = other.Object().Get<SnowballMoveController>();
    if (!ball) return;
    _isDead = true;
    const glm::vec3 d = HitDirection(GetTransform().Position(), ball->GetTransform().Position(), _lift);
    engine::EventLog::Write("person_hit", {{"person", Object().Name()}});
    ToggleRagdoll(true, d);
}

bool GameEndPersonBehaviour::IsRagdollBody(const engine::RigidBody& body) const {
    for (const auto& limb : _rigidbodies)
        if (limb.Get() == &body) return true;
    return false;
}

void GameEndPersonBehaviour::ToggleRagdoll(bool state, const glm::vec3& forceDirection) {
    if (state) {
        // The run must end first, or its tweens would go on moving the person while physics moves
        // the limbs.
        engine::Tween::KillTweensOf(GetTransform(), false);
        if (_baseCollider) GetWorld().Destroy(*_baseCollider);
        if (_animator) _animator->SetEnabled(false);
        // Limbs are released before the pushes below, since forces do not drive a kinematic body.
        for (auto& body : _rigidbodies)
            if (body) body->SetKinematic(false);
        for (auto& collider : _colliders)
            if (collider && collider != _baseCollider.Get()) collider->SetEnabled(true);
        // The whole body takes the blow: pushed by the hips alone, the limbs held it back and the
        // person slumped beside the ball instead of flying off.
        const glm::vec3 fling = forceDirection * _forcePower;
        // VelocityChange ignores mass, so light and heavy limbs gain the same velocity.
        for (auto& body : _rigidbodies)
            if (body) body->AddForce(fling, engine::ForceKind::VelocityChange);
        // A force body already among the limbs has had its push; this keeps it from getting two.
        if (_forceRigidbody && !IsRagdollBody(*_forceRigidbody))
            _forceRigidbody->AddForce(fling, engine::ForceKind::VelocityChange);
        _baseCollider = nullptr;
        return;
    }
    if (_animator) _animator->SetEnabled(true);
    for (auto& body : _rigidbodies)
        if (body) body->SetKinematic(true);
    for (auto& collider : _colliders)
        if (collider) collider->SetEnabled(false);
    // Comes after the loop, because the base collider may itself be in the list just switched off.
    if (_baseCollider) _baseCollider->SetEnabled(true);
}
