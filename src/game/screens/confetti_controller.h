#pragma once
// Plays the confetti burst of a win over the screens: the confetti camera object is
// switched on for the burst and drawn after the UI, then switched off after a delay;
// requests during a burst are ignored.
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_description.h"
#include "engine/render/particles.h"
#include "engine/tween/tween_handle.h"
#include "game/flow/singleton.h"

class ConfettiController : public Singleton<ConfettiController> {
public:
    void PlayConfetti();                           // starts a burst unless one is playing
    bool IsPlaying() const { return _isPlaying; }  // from a burst's start until its switch-off

    static void Describe(engine::Describer<ConfettiController>& d) {
        d.Field("_confettiParticle", &ConfettiController::_confettiParticle)
            .Field("_confettiCamObject", &ConfettiController::_confettiCamObject)
            .Field("_delay", &ConfettiController::_delay);
    }

protected:
    void OnAwake() override;

private:
    // Draws the confetti camera over the UI while its object is active (a render-stage hook
    // of priority kOverScreens, after the UI's). The camera component itself stays disabled so the regular
    // pass, which runs before the UI, leaves it out.
    void DrawOverScreens();

    engine::Ref<engine::Particles> _confettiParticle;
    engine::Ref<engine::SceneObject> _confettiCamObject;
    float _delay = 0.0f;
    engine::TweenHandle _delayTween;
    bool _isPlaying = false;
};
