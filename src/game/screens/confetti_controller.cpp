/*
 * Runs one confetti burst at a time and draws its camera above the UI. PlayConfetti switches the
 * camera object on and a delayed call switches it off; in between, the render hook added in
 * OnAwake sees the active object and draws it each frame.
 */
#include "game/screens/confetti_controller.h"

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween.h"

void ConfettiController::OnAwake() {
    // The hook belongs to the world and can outlast this component, so it holds a Ref and checks
    // it instead of capturing this.
    engine::Ref<ConfettiController> self(this);
    GetWorld().AddStageHook(
        engine::FrameStage::Render,
        [self](engine::World&) {
            if (ConfettiController* controller = self.Get()) controller->DrawOverScreens();
        },
        engine::StagePriority::kOverScreens);
}

void ConfettiController::PlayConfetti() {
    // A request during a burst does not extend it: with a delay of 3, a second call at 1 second
    // still ends at 3.
    if (_isPlaying) return;
    if (engine::SceneObject* camObject = _confettiCamObject.Get()) camObject->SetActive(true);
    _isPlaying = true;
    _delayTween.Kill();
    if (engine::Particles* particles = _confettiParticle.Get()) particles->Play();
    engine::Ref<ConfettiController> self(this);
    _delayTween = engine::Tween::DelayedCall(GetWorld(), _delay, [self] {
        ConfettiController* controller = self.Get();
        if (!controller) return;
        if (engine::SceneObject* camObject = controller->_confettiCamObject.Get())
            camObject->SetActive(false);
        controller->_isPlaying = false;
    });
}

void ConfettiController::DrawOverScreens() {
    const engine::SceneObject* camObject = _confettiCamObject.Get();
    if (!camObject || !camObject->IsActiveInHierarchy()) return;
    engine::Camera* camera = camObject->Get<engine::Camera>();
    const engine::GlContext* context = engine::GlContext::Current();
    if (!camera || !context) return;
    const glm::ivec2 size = context->DrawableSize();
    engine::Renderer::DrawCamera(GetWorld(), *camera, size.x, size.y);
}
