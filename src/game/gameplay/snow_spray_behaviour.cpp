/*
 * Each frame turns the ball's speed and ground contact into a particle rate, then starts or stops
 * the emitter to match. OnCreated looks up the particle system and the body once; if either is
 * missing, OnAfterFrame does nothing.
 */
#include "game/gameplay/snow_spray_behaviour.h"

#include <glm/glm.hpp>

#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"

void SnowSprayBehaviour::Describe(engine::Describer<SnowSprayBehaviour>& d) {
    d.Field("_minSpeed", &SnowSprayBehaviour::_minSpeed)
        .Field("_ratePerSpeed", &SnowSprayBehaviour::_ratePerSpeed)
        .Field("_groundDistance", &SnowSprayBehaviour::_groundDistance);
}

float SnowSprayBehaviour::RateFor(float speed, float minSpeed, float ratePerSpeed) {
    // With the defaults, speed 10 gives (10 - 4) * 3 = 18, and exactly 4 gives 0.
    return speed > minSpeed ? (speed - minSpeed) * ratePerSpeed : 0.0f;
}

void SnowSprayBehaviour::OnCreated() {
    _particles = Get<engine::Particles>();
    _body = Object().FindInParents<engine::RigidBody>();
}

bool SnowSprayBehaviour::IsOnGround(const glm::vec3& ballCentre, float radius) const {
    engine::RaycastHit hit;
    // The ray starts at the centre, so its reach includes the radius: 0.5 + 0.35 = 0.85 for a ball
    // of radius 0.5.
    return engine::Physics::CastRay(ballCentre, {0.0f, -1.0f, 0.0f}, radius + _groundDistance,
                                    engine::Layers::Mask("Ground"), hit);
}

void SnowSprayBehaviour::OnAfterFrame() {
    if (!_particles || !_body) return;
    const engine::Transform& ball = _body->GetTransform();
    const glm::vec3 centre = ball.Position();
    const float radius = 0.5f * ball.LossyScale().x;
    engine::Transform& emitter = GetTransform();
    emitter.SetPosition(centre - glm::vec3(0.0f, 0.8f * radius, 0.0f));
    emitter.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // A ball still held kinematic before its release throws nothing, and testing that first spares
    // the ray cast.
    const bool rolling = !_body->IsKinematic() && IsOnGround(centre, radius);
    const float rate = rolling ? RateFor(glm::length(_body->Velocity()), _minSpeed, _ratePerSpeed) : 0.0f;
    if (rate <= 0.0f) {
        if (_particles->IsEmitting()) _particles->Stop();
        return;
    }
    _particles->SetRate(rate);
    // Play is called only on the change from stopped to emitting; while rolling, just the rate is
    // updated.
    if (!_particles->IsEmitting()) _particles->Play();
}
