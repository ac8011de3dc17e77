#include "game/gameplay/hero_skill_controller.h"

#include "engine/core/scene_object.h"

void HeroSkillController::OnCreated() {
    _animator = Object().FindInChildren<engine::Animator>(true);
    _instance = this;
}

void HeroSkillController::ChangeAnimation() {
    if (_animator) _animator->SetBool("IsDrag", true);
}
