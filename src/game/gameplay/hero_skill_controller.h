#pragma once
// The hero figure at the top of the run, who pushes the ball off when the
// player starts.
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

class HeroSkillController : public engine::Component {
public:
    // The hero created last (each level has one); nullptr once it is gone.
    static HeroSkillController* Instance() { return _instance.Get(); }

    // Starts the push: sets the animator's "IsDrag" to true (nothing sets it
    // back).
    void ChangeAnimation();

protected:
    void OnCreated() override;

private:
    static inline engine::Ref<HeroSkillController> _instance;
    engine::Ref<engine::Animator> _animator;
};
