/*
 * Sizes the ball from its world scale and sphere collider, then casts one ray down from its
 * centre; both calls are static and keep no state.
 */
#include "game/gameplay/ground_contact.h"

#include <algorithm>

#include "engine/core/layers.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"

float GroundContact::WorldRadius(const engine::SceneObject& ball) {
    const glm::vec3 scale = glm::abs(ball.GetTransform().LossyScale());
    const float largest = std::max({scale.x, scale.y, scale.z});
    const engine::Collider* collider = ball.Get<engine::Collider>();
    if (collider && collider->Shape() == engine::ColliderShape::Sphere) return collider->Radius() * largest;
    return 0.5f * largest;
}

bool GroundContact::IsOnGround(const engine::SceneObject& ball) {
    // Measured from the centre: a radius of 2 reaches 3.5, so ground up to 1.5 below the ball's
    // bottom counts.
    const float reach = WorldRadius(ball) * (1.0f + kSlackPerRadius);
    engine::RaycastHit hit;
    return engine::Physics::CastRay(ball.GetTransform().Position(), {0.0f, -1.0f, 0.0f}, reach,
                                    engine::Layers::Mask("Ground"), hit);
}
