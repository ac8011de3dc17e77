#include "game/gameplay/obstacle_knock_behaviour.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/gameplay/snowball_scale_controller.h"

void ObstacleKnockBehaviour::Describe(engine::Describer<ObstacleKnockBehaviour>& d) {
    d.Field("_speedFactor", &ObstacleKnockBehaviour::_speedFactor)
        .Field("_minSpeed", &ObstacleKnockBehaviour::_minSpeed)
        .Field("_lift", &ObstacleKnockBehaviour::_lift)
        .Field("_gravity", &ObstacleKnockBehaviour::_gravity)
        .Field("_flightSeconds", &ObstacleKnockBehaviour::_flightSeconds);
}

glm::vec3 ObstacleKnockBehaviour::LaunchVelocity(const glm::vec3& ballVelocity, int index, int count,
                                                 float speed, float lift) {
    glm::vec3 heading{ballVelocity.x, 0.0f, ballVelocity.z};
    const float length = glm::length(heading);
    heading = length > 1e-3f ? heading / length : glm::vec3(0.0f, 0.0f, -1.0f);
    const glm::vec3 side{-heading.z, 0.0f, heading.x};
    // Pieces fan out from -0.6 to +0.6 of their speed sideways, the middle one straight on.
    const float fan =
        count > 1 ? -0.6f + 1.2f * static_cast<float>(index) / static_cast<float>(count - 1) : 0.0f;
    return (heading + side * fan) * speed + glm::vec3(0.0f, lift, 0.0f);
}

// Only the ball bowls an obstacle over: a person or a piece of the crowd passing by does not.
void ObstacleKnockBehaviour::OnTriggerEntered(engine::Collider& other) {
    if (_knocked || !other.Object().Get<SnowballScaleController>()) return;
    const engine::RigidBody* body = other.Object().Get<engine::RigidBody>();
    Knock(body ? body->Velocity() : glm::vec3(0.0f));
}

void ObstacleKnockBehaviour::Knock(const glm::vec3& ballVelocity) {
    if (_knocked) return;
    _knocked = true;
    _elapsed = 0.0f;
    const float speed = std::max(_minSpeed, _speedFactor * glm::length(ballVelocity));
    const std::vector<engine::SceneObject*>& children = Object().Children();
    const int count = static_cast<int>(children.size());
    for (int i = 0; i < count; ++i) {
        Piece p;
        p.object = children[i];
        p.velocity =
            LaunchVelocity(ballVelocity, i, count, speed, _lift * (1.0f + 0.15f * static_cast<float>(i)));
        p.spin = glm::vec3(7.0f + static_cast<float>(i), 3.0f - 2.0f * static_cast<float>(i), 5.0f);
        p.scale = children[i]->GetTransform().LocalScale();
        _pieces.push_back(p);
    }
}

// Ballistic, on game time: a pause holds the pieces in the air, and a run plays the same at
// any frame rate to within a frame's step.
void ObstacleKnockBehaviour::OnFrame() {
    if (!_knocked || _elapsed >= _flightSeconds) return;
    const float dt = engine::Time::DeltaSeconds();
    _elapsed += dt;
    const float left = std::clamp(1.0f - _elapsed / _flightSeconds, 0.0f, 1.0f);
    // Full size for the first half of the flight, then shrinking away.
    const float size = std::min(1.0f, 2.0f * left);
    for (Piece& p : _pieces) {
        engine::SceneObject* piece = p.object.Get();
        if (!piece) continue;
        engine::Transform& t = piece->GetTransform();
        p.velocity.y -= _gravity * dt;
        t.SetPosition(t.Position() + p.velocity * dt);
        t.SetRotation(glm::quat(p.spin * dt) * t.Rotation());
        t.SetLocalScale(p.scale * size);
        if (left <= 0.0f) piece->SetActive(false);
    }
}
