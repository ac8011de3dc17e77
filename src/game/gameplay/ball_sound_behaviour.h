#pragma once
// The sounds of the ball itself: a rolling loop that grows louder with its speed on the
// ground, a sizzle in lava, a crackle in fire, a crunch on an obstacle and the crowd's
// cheer as it crosses the finish. Sits on the ball next to its rigid body.
// Responsible for: starting the rolling loop once the ball first rolls, following its
// speed every frame (silent in the air, while paused and while held kinematic), stopping
// it with the ball, and one hit sound per hazard entered (not one per collider touched).
#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/type_description.h"
#include "engine/physics/rigid_body.h"

class BallSoundBehaviour : public engine::Component {
public:
    static void Describe(engine::Describer<BallSoundBehaviour>& d);

    // Volume of the rolling loop at `speed` units/s: 0 up to `minSpeed`, rising linearly to
    // `maxVolume` at `fullSpeed` and held there.
    static float RollVolumeFor(float speed, float minSpeed, float fullSpeed, float maxVolume);

    float RollVolume() const { return m_rollVolume; }  // what the loop plays at now
    bool IsRolling() const;                            // the loop is running (even if at 0)

protected:
    void OnCreated() override;
    void OnDisabled() override;
    void OnAfterFrame() override;  // after physics and steering have moved the ball this frame
    void OnTriggerEntered(engine::Collider& other) override;

private:
    bool IsOnGround() const;

    std::string _rollClip = "Sounds/Roll.json";
    float _rollMinSpeed = 1.5f;
    float _rollFullSpeed = 14.0f;
    float _rollMaxVolume = 0.45f;
    float _groundDistance = 0.35f;    // how far below the ball's surface the ground still counts
    float _hitRepeatSeconds = 0.35f;  // a second collider of the same hazard within this is the same hit
    engine::Ref<engine::RigidBody> _body;
    engine::VoiceId m_rollVoice = engine::kNoVoice;
    float m_rollVolume = 0.0f;
    const engine::SceneObject* m_lastHazard = nullptr;  // compared only, never followed
    double m_lastHitSeconds = -1.0e9;
    bool m_cheered = false;
};
