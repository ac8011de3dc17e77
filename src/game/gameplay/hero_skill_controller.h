#pragma once
// The hero figure at the top of the run, who pushes the ball off when the
// player starts.
// Responsible for: starting the push animation, and standing where that push meets the ball:
// right behind it up the run, facing down it.
#include <glm/glm.hpp>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/type_description.h"

class SnowballMoveController;

class HeroSkillController : public engine::Component {
public:
    static void Describe(engine::Describer<HeroSkillController>& d);

    // The hero created last (each level has one); nullptr once it is gone.
    static HeroSkillController* Instance() { return _instance.Get(); }

    // Where the hero stands, in its parent's space, to push a ball whose centre is at
    // `ballLocal` there: `standBehind` up the run (+z) from it and `standAside` across (+x),
    // its feet `ballRadius` below its centre.
    static glm::vec3 PushSpot(const glm::vec3& ballLocal, float ballRadius, float standBehind,
                              float standAside = 0.0f);

    // Starts the push: sets the animator's "IsDrag" to true (nothing sets it
    // back).
    void ChangeAnimation();

protected:
    void OnCreated() override;
    void OnStarted() override;  // steps up to the level's ball, once it has its place

private:
    // The level's ball: the one under the same level root, else none.
    SnowballMoveController* FindBall() const;

    static inline engine::Ref<HeroSkillController> _instance;
    engine::Ref<engine::Animator> _animator;
    // How far behind the ball's centre the hero's push reaches it; 0 keeps the hero where the
    // level put it.
    float _standBehindBall = 0.0f;
    // Straight behind, the hero would hide the ball from the start camera: a step to one side
    // keeps the ball in view while one arm still meets it.
    float _standAside = 0.0f;
};
