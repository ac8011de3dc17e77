/*
 * Drives the ball's sounds from two sides: after each frame the rigid body's speed sets the volume
 * of one looping voice, and trigger contacts play one-shot sounds picked by zone tag. The body
 * looked up at creation feeds both the ground test and the speed; without it the loop does not
 * start, while hit sounds still work. The voice handle ties the loop together: the first audible
 * roll fills it, later frames only change its volume, and disabling the component stops the voice
 * and clears the handle, so a later roll can start a new one.
 */
#include "game/gameplay/ball_sound_behaviour.h"

#include <algorithm>
#include <glm/glm.hpp>

#include "engine/audio/audio.h"
#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "game/screens/game_sounds.h"

void BallSoundBehaviour::Describe(engine::Describer<BallSoundBehaviour>& d) {
    d.Field("_rollClip", &BallSoundBehaviour::_rollClip)
        .Field("_rollMinSpeed", &BallSoundBehaviour::_rollMinSpeed)
        .Field("_rollFullSpeed", &BallSoundBehaviour::_rollFullSpeed)
        .Field("_rollMaxVolume", &BallSoundBehaviour::_rollMaxVolume)
        .Field("_groundDistance", &BallSoundBehaviour::_groundDistance)
        .Field("_hitRepeatSeconds", &BallSoundBehaviour::_hitRepeatSeconds);
}

float BallSoundBehaviour::RollVolumeFor(float speed, float minSpeed, float fullSpeed, float maxVolume) {
    if (speed <= minSpeed) return 0.0f;
    // Equal or swapped limits become a plain step to full volume, which also keeps the divisor
    // below positive.
    if (fullSpeed <= minSpeed) return maxVolume;
    // With limits 1.5 and 14 and a maximum of 0.45, speed 7.75 gives 6.25 / 12.5 = 0.5, so 0.225.
    return maxVolume * std::min(1.0f, (speed - minSpeed) / (fullSpeed - minSpeed));
}

bool BallSoundBehaviour::IsRolling() const {
    return m_rollVoice != engine::kNoVoice && engine::Audio::Mixer().IsPlaying(m_rollVoice);
}

void BallSoundBehaviour::OnCreated() {
    _body = Object().FindInParents<engine::RigidBody>();
}

void BallSoundBehaviour::OnDisabled() {
    if (m_rollVoice != engine::kNoVoice) engine::Audio::Mixer().Stop(m_rollVoice);
    m_rollVoice = engine::kNoVoice;
    m_rollVolume = 0.0f;
}

bool BallSoundBehaviour::IsOnGround() const {
    const engine::Transform& ball = _body->GetTransform();
    // Taken from the scale each time, so the ray's reach follows the ball's size: at scale 2 it is
    // 1 + 0.35.
    const float radius = 0.5f * ball.LossyScale().x;
    engine::RaycastHit hit;
    return engine::Physics::CastRay(ball.Position(), {0.0f, -1.0f, 0.0f}, radius + _groundDistance,
                                    engine::Layers::Mask("Ground"), hit);
}

void BallSoundBehaviour::OnAfterFrame() {
    if (!_body) return;
    const bool paused = GetWorld().GetClock().DeltaSeconds() <= 0.0f;
    const bool rolling = !paused && !_body->IsKinematic() && IsOnGround();
    m_rollVolume =
        rolling ? RollVolumeFor(glm::length(_body->Velocity()), _rollMinSpeed, _rollFullSpeed, _rollMaxVolume)
                : 0.0f;
    if (m_rollVoice == engine::kNoVoice) {
        if (m_rollVolume <= 0.0f) return;  // started at the first roll, so the log shows when it began
        m_rollVoice = engine::Audio::PlayClip(_rollClip, engine::AudioBus::Sound, m_rollVolume, true);
        return;
    }
    engine::Audio::Mixer().SetVoiceVolume(m_rollVoice, m_rollVolume);  // the mixer ramps it smoothly
}

void BallSoundBehaviour::OnTriggerEntered(engine::Collider& other) {
    const engine::SceneObject& zone = other.Object();
    if (zone.CompareTag("Finish")) {
        if (!m_cheered) GameSounds::Play(GameSound::Cheer);
        m_cheered = true;
        return;
    }
    GameSound sound = GameSound::Crunch;
    if (zone.CompareTag("Lava")) {
        sound = GameSound::Sizzle;
    } else if (zone.CompareTag("Fire")) {
        sound = GameSound::Crackle;
    } else if (!zone.CompareTag("Obstacle")) {
        return;
    }
    // A hazard built of several colliders (or one re-entered at once) is one hit.
    const double now = GetWorld().GetClock().GameSeconds();
    // A parent with the same tag stands for the whole hazard, so its tagged children share one
    // identity.
    const engine::SceneObject* hazard =
        zone.Parent() && zone.Parent()->CompareTag(zone.Tag()) ? zone.Parent() : &zone;
    if (hazard == m_lastHazard && now - m_lastHitSeconds < _hitRepeatSeconds) return;
    // Only a hit that sounds renews the time: touches at 0, 0.2 and 0.4 s sound at 0 and 0.4.
    m_lastHazard = hazard;
    m_lastHitSeconds = now;
    GameSounds::Play(sound);
}
