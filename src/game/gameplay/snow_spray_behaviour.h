#pragma once
// Throws snow up behind the ball while it rolls fast over the ground, so that speed reads
// at a glance. Sits on a particle system under the ball and keeps it at the ball's foot,
// pointing up whatever the ball's spin.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/type_description.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particles.h"

class SnowSprayBehaviour : public engine::Component {
public:
    static void Describe(engine::Describer<SnowSprayBehaviour>& d);

    // Particles per second for a ball rolling at `speed` units/s: none below `minSpeed`,
    // then `ratePerSpeed` for each unit/s above it.
    static float RateFor(float speed, float minSpeed, float ratePerSpeed);

protected:
    void OnCreated() override;
    void OnAfterFrame() override;  // after physics and steering have moved the ball this frame

private:
    bool IsOnGround(const glm::vec3& ballCentre, float radius) const;

    float _minSpeed = 4.0f;
    float _ratePerSpeed = 3.0f;
    float _groundDistance = 0.35f;  // how far below the ball's surface the ground still counts
    engine::Ref<engine::Particles> _particles;
    engine::Ref<engine::RigidBody> _body;
};
