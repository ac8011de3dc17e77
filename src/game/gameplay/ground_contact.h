#pragma once
// Tells whether the ball rests on the ground: what growth and track painting need, since a
// snow trigger is far taller than the snow and a ball in the air only passes through it.
#include "engine/core/scene_object.h"

class GroundContact {
public:
    // How far below the ball's bottom the ground still counts as touched, as a share of its
    // radius. A ball on a slope sits higher over the point straight below it (2 % at the
    // runs' 12 degrees), and the skips over the seams between ground pieces lift it by up to
    // about half its radius (more often on a slow device): those are rolling, a jump is not.
    static constexpr float kSlackPerRadius = 0.75f;

    // True when a ray straight down from `ball`'s centre meets a collider on the "Ground"
    // layer within its world radius plus the slack. One ray cast per call.
    static bool IsOnGround(const engine::SceneObject& ball);

    // The ball's radius in world units: its sphere collider's, else half its world scale.
    static float WorldRadius(const engine::SceneObject& ball);
};
