/*
 * Turns the ball's trigger contacts into feedback. A contact is classified by the zone's tag and
 * passed to Hit, which plays the matching particles and then either starts the hazard response
 * (pop, camera shake, vibration) or shows the speed lines. Hit only sets the timers: _popElapsed
 * counts up and _speedLinesLeft counts down, and OnFrame advances both and moves what is visible.
 * Both animations can run at the same time, since neither timer touches the other.
 */
#include "game/gameplay/ball_impact_behaviour.h"

#include <cmath>
#include <numbers>

#include "engine/core/time.h"
#include "engine/data/event_log.h"
#include "engine/device/device.h"
#include "engine/physics/collider.h"
#include "game/gameplay/ground_contact.h"
#include "game/gameplay/player_camera_aim.h"

void BallImpactBehaviour::Describe(engine::Describer<BallImpactBehaviour>& d) {
    d.Field("_body", &BallImpactBehaviour::_body)
        .Field("_popScale", &BallImpactBehaviour::_popScale)
        .Field("_popSeconds", &BallImpactBehaviour::_popSeconds)
        .Field("_lavaEffect", &BallImpactBehaviour::_lavaEffect)
        .Field("_fireEffect", &BallImpactBehaviour::_fireEffect)
        .Field("_obstacleEffect", &BallImpactBehaviour::_obstacleEffect)
        .Field("_speedEffect", &BallImpactBehaviour::_speedEffect)
        .Field("_speedLines", &BallImpactBehaviour::_speedLines)
        .Field("_speedLinesSeconds", &BallImpactBehaviour::_speedLinesSeconds)
        .Field("_shakeSeconds", &BallImpactBehaviour::_shakeSeconds)
        .Field("_hapticSeconds", &BallImpactBehaviour::_hapticSeconds);
}

// A zone with none of these tags gives None, which OnTriggerEntered and Hit both ignore, so other
// triggers cause no feedback.
BallImpactBehaviour::HitKind BallImpactBehaviour::KindOf(const engine::SceneObject& zone) {
    if (zone.CompareTag("Lava")) return HitKind::Lava;
    if (zone.CompareTag("Fire")) return HitKind::Fire;
    if (zone.CompareTag("Obstacle")) return HitKind::Obstacle;
    if (zone.CompareTag("Speed")) return HitKind::SpeedPad;
    return HitKind::None;
}

// A quick swell that settles back: half a sine, its second half damped so it lands softly.
float BallImpactBehaviour::PopAt(float t, float seconds, float scale) {
    // The negated comparison also turns away a NaN duration, and zero or less never reaches the
    // division below. Both ends return exactly 0, so the body is back at scale 1 when the pop is
    // over.
    if (!(seconds > 0.0f) || t <= 0.0f || t >= seconds) return 0.0f;
    const float u = t / seconds;
    // With scale 0.2, halfway through gives 0.2 * 1 * 0.75 = 0.15, so the body is drawn at 1.15.
    // The damping makes the curve uneven: a quarter of the way in it is about 0.62 of scale, at
    // three quarters about 0.44.
    return scale * std::sin(std::numbers::pi_v<float> * u) * (1.0f - 0.5f * u);
}

void BallImpactBehaviour::OnCreated() {
    if (_speedLines) _speedLines->SetActive(false);
}

void BallImpactBehaviour::OnTriggerEntered(engine::Collider& other) {
    const HitKind kind = KindOf(other.Object());
    if (kind != HitKind::None) Hit(kind);
}

engine::Particles* BallImpactBehaviour::EffectFor(HitKind kind) const {
    switch (kind) {
        case HitKind::Lava:
            return _lavaEffect.Get();
        case HitKind::Fire:
            return _fireEffect.Get();
        case HitKind::Obstacle:
            return _obstacleEffect.Get();
        case HitKind::SpeedPad:
            return _speedEffect.Get();
        case HitKind::None:
            break;
    }
    // Null is also the answer for a kind whose effect is not set; Hit then skips the particles and
    // carries on with the rest.
    return nullptr;
}

void BallImpactBehaviour::PlayUpright(engine::Particles& effect) const {
    engine::Transform& t = effect.GetTransform();
    const float radius = GroundContact::WorldRadius(Object());
    // The effect starts 0.6 of a radius below the centre, towards the ground: 0.3 units down for a
    // radius of 0.5.
    t.SetPosition(GetTransform().Position() - glm::vec3(0.0f, 0.6f * radius, 0.0f));
    // glm::quat takes w first, so this is the identity: the effect stands upright however far the
    // ball has rolled.
    t.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Stopping first lets a second hit restart an effect that is still playing from the one
    // before.
    effect.Stop();
    effect.Play();
}

void BallImpactBehaviour::Hit(HitKind kind) {
    if (kind == HitKind::None) return;
    if (engine::Particles* effect = EffectFor(kind)) PlayUpright(*effect);
    const bool hazard = kind != HitKind::SpeedPad;
    if (hazard) {
        // Zero rewinds the pop, so a new hazard during a running pop starts the swell over instead
        // of adding to it.
        _popElapsed = 0.0f;
        if (PlayerCameraAim* aim = Object().FindInChildren<PlayerCameraAim>(true)) aim->Shake(_shakeSeconds);
        engine::Device::Vibrate(_hapticSeconds);
    } else if (_speedLines) {
        // The time is set, not added: a second pad during the lines extends them to one full
        // duration from now.
        _speedLinesLeft = _speedLinesSeconds;
        _speedLines->SetActive(true);
    }
    engine::EventLog::Write("ball_hit", {{"kind", hazard ? (kind == HitKind::Lava   ? "lava"
                                                            : kind == HitKind::Fire ? "fire"
                                                                                    : "obstacle")
                                                         : "speed_pad"},
                                         {"haptic", hazard && engine::Device::HapticsEnabled()}});
}

void BallImpactBehaviour::OnFrame() {
    const float dt = engine::Time::DeltaSeconds();
    UpdatePop(dt);
    UpdateSpeedLines(dt);
}

void BallImpactBehaviour::UpdatePop(float dtSeconds) {
    // A finished pop returns here, so the body's scale is written only while a pop runs.
    if (!_body || _popElapsed >= _popSeconds) return;
    // Time advances before the curve is read, so the last step lands at or past the end, where
    // PopAt gives 0 and the scale is written as exactly 1. Testing the end after this line would
    // leave the body slightly swollen.
    _popElapsed += dtSeconds;
    const float s = 1.0f + PopAt(_popElapsed, _popSeconds, _popScale);
    _body->GetTransform().SetLocalScale(glm::vec3(s));
}

// The lines stand still in the world's axes around the ball, pointing down the run, and slide
// back past it; each child line keeps its own place in the ring and its own phase.
void BallImpactBehaviour::UpdateSpeedLines(float dtSeconds) {
    if (!_speedLines || _speedLinesLeft <= 0.0f) return;
    _speedLinesLeft -= dtSeconds;
    if (_speedLinesLeft <= 0.0f) {
        _speedLines->SetActive(false);
        return;
    }
    engine::Transform& lines = _speedLines->GetTransform();
    // Position and rotation are set in world terms every frame, because the rolling ball would
    // otherwise carry the lines round with it.
    lines.SetPosition(GetTransform().Position());
    lines.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    const float radius = GroundContact::WorldRadius(Object());
    // The floor keeps the divisions below finite when the ball is scaled to nothing. Only x is
    // read, so the ball's scale is taken to be uniform.
    const float parentScale = std::max(GetTransform().LocalScale().x, 1e-3f);
    // Each line makes three passes a second.
    _speedLinesPhase += dtSeconds * 3.0f;
    const std::vector<engine::SceneObject*>& children = _speedLines->Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        // Spreads the lines evenly round a full turn: with 8 children they stand 45 degrees apart.
        // With no children the loop body, and so this division, never runs.
        const float angle =
            2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(children.size());
        // The 0.37 step staggers neighbours: from a shared phase of 0 the first four lines sit at
        // 0, 0.37, 0.74 and 0.11. The remainder wraps each line back to its start after a full
        // pass.
        const float phase = std::fmod(_speedLinesPhase + 0.37f * static_cast<float>(i), 1.0f);
        // The ring is an ellipse raised by 0.4 of a radius, so it spans -0.7 to 1.5 radii in
        // height. Along z a line travels from -1 radius at phase 0 to nearly 4 radii before it
        // wraps.
        const glm::vec3 world{std::cos(angle) * radius * 1.3f,
                              std::sin(angle) * radius * 1.1f + radius * 0.4f,
                              -radius + phase * radius * 5.0f};
        // The ball's own scale sits above the lines; undo it so they keep their length.
        children[i]->GetTransform().SetLocalPosition(world / parentScale);
        children[i]->GetTransform().SetLocalScale(glm::vec3(1.0f / parentScale));
    }
}
