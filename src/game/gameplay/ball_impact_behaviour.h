#pragma once
// Makes each hit on the run felt: the ball's look swells and settles, particles that fit the
// hazard fly off, the camera shakes and the device gives a short pulse; a speed pad bursts and
// trails speed lines behind the ball for a moment.
// Responsible for: the moment of entry only; the loss of size while the ball stays in a hazard
// is the scale controller's.
#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_description.h"
#include "engine/render/particles.h"

class BallImpactBehaviour : public engine::Component {
public:
    enum class HitKind { None, Lava, Fire, Obstacle, SpeedPad };

    static void Describe(engine::Describer<BallImpactBehaviour>& d);

    // What a zone of tag `tag` is to the ball ("Lava", "Fire", "Obstacle", "Speed"); None for others.
    static HitKind KindOf(const engine::SceneObject& zone);
    // How much larger than at rest the look is `t` seconds into a pop of `seconds` that swells
    // by `scale` at its peak: 0 at the start and from the end on, never below 0.
    static float PopAt(float t, float seconds, float scale);

    // Plays the hit of `kind` now, as entering such a zone does.
    void Hit(HitKind kind);
    bool IsPopping() const { return _popElapsed < _popSeconds; }
    bool AreSpeedLinesShowing() const { return _speedLinesLeft > 0.0f; }

protected:
    void OnCreated() override;
    void OnTriggerEntered(engine::Collider& other) override;
    void OnFrame() override;

private:
    engine::Particles* EffectFor(HitKind kind) const;
    // Sets an effect upright at the ball's foot, whatever the ball's spin, and plays it.
    void PlayUpright(engine::Particles& effect) const;
    void UpdatePop(float dtSeconds);
    void UpdateSpeedLines(float dtSeconds);

    engine::Ref<engine::SceneObject> _body;  // the ball's look, which pops; never its collider
    float _popScale = 0.3f;
    float _popSeconds = 0.35f;
    engine::Ref<engine::Particles> _lavaEffect;      // steam
    engine::Ref<engine::Particles> _fireEffect;      // sparks
    engine::Ref<engine::Particles> _obstacleEffect;  // chunks of rock and wood
    engine::Ref<engine::Particles> _speedEffect;     // the burst off a speed pad
    engine::Ref<engine::SceneObject> _speedLines;    // lines streaming past the ball, shown a moment
    float _speedLinesSeconds = 0.9f;
    float _shakeSeconds = 0.3f;
    float _hapticSeconds = 0.06f;

    float _popElapsed = 1e9f;
    float _speedLinesLeft = 0.0f;
    float _speedLinesPhase = 0.0f;
};
