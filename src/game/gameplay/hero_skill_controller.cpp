/*
 * Places the hero once at start, behind the ball it finds under the same topmost object, and
 * switches on its push animation when asked. The spot is worked out in the space of the hero's
 * parent, since it is set as a local position. The newest instance is kept in a static reference.
 */
#include "game/gameplay/hero_skill_controller.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene_object.h"
#include "game/gameplay/ground_contact.h"
#include "game/gameplay/snowball_move_controller.h"

void HeroSkillController::Describe(engine::Describer<HeroSkillController>& d) {
    d.Field("_standBehindBall", &HeroSkillController::_standBehindBall)
        .Field("_standAside", &HeroSkillController::_standAside);
}

void HeroSkillController::OnCreated() {
    _animator = Object().FindInChildren<engine::Animator>(true);
    _instance = this;
}

glm::vec3 HeroSkillController::PushSpot(const glm::vec3& ballLocal, float ballRadius, float standBehind,
                                        float standAside) {
    // A ball at (0, 5, 0) with radius 1, 2 behind and 0.5 aside gives (0.5, 4, 2).
    return {ballLocal.x + standAside, ballLocal.y - ballRadius, ballLocal.z + standBehind};
}

SnowballMoveController* HeroSkillController::FindBall() const {
    const engine::SceneObject* root = &Object();
    while (root->Parent()) root = root->Parent();
    return root->FindInChildren<SnowballMoveController>(true);
}

// Placed by hand, the hero stood beside the ball and its push swung at the air.
void HeroSkillController::OnStarted() {
    // Zero or less leaves both position and rotation untouched, and so does a level without a
    // ball.
    if (_standBehindBall <= 0.0f) return;
    const SnowballMoveController* ball = FindBall();
    if (!ball) return;
    engine::Transform& hero = GetTransform();
    const engine::SceneObject* parent = Object().Parent();
    const glm::vec3 ballWorld = ball->GetTransform().Position();
    const glm::vec3 ballLocal = parent ? parent->GetTransform().InverseTransformPoint(ballWorld) : ballWorld;
    const float radius = GroundContact::WorldRadius(ball->Object());
    hero.SetLocalPosition(PushSpot(ballLocal, radius, _standBehindBall, _standAside));
    // The push leans along the hero's own +z: turned about, it leans down the run at the ball.
    hero.SetLocalRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)));
}

void HeroSkillController::ChangeAnimation() {
    // A hero without an animator ignores the call.
    if (_animator) _animator->SetBool("IsDrag", true);
}
