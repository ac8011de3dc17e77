#pragma once
// A level's ball: waits at the top, rolls downhill once the player starts, and steers
// from horizontal drags.
// Responsible for: the release after the hero's push, the downhill force that grows
// with the ball's size (per physics step, so a slow device rolls the same ball),
// sideways steering per drag movement, and the upgrade effects on growth and mass.
#include <glm/glm.hpp>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_description.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/pointer_event_data.h"
#include "game/flow/singleton.h"

class SnowballMoveController : public Singleton<SnowballMoveController> {
public:
    static constexpr float kReleaseDelaySeconds = 1.15f;
    static constexpr float kReleasePush = 300.0f;
    // The downhill force was tuned as a push added once a frame at 60 frames a second; a
    // physics step adds the share of those pushes that falls in it, so a second pushes as tuned.
    static constexpr float kTunedFramesPerSecond = 60.0f;

    static void Describe(engine::Describer<SnowballMoveController>& d);

    // Subscribes the five handlers: growth, durability, income, drag movement, drag end.
    void RegisterEvents();
    void UnregisterEvents();  // harmless when not subscribed
    // Stops the downhill force and all input and upgrade handling for this ball.
    void OnGameFinished();

    // One drag movement at the normalised pointer position `v` (0..1 across the screen).
    void OnScaledDragging(glm::vec2 v);
    void OnDragEnd(const engine::PointerEventData& eventData);  // ends the current steering stroke
    void OnGrowthUpgradeOccured();                              // GrowthAmount += 0.01
    void OnDurabilityUpgradeOccured();                          // mass += 0.1
    void OnIncomeUpgradeOccured();                              // nothing on the ball

    int GetDirectionSpeed() const { return DirectionSpeed; }         // the steering gain
    bool HasStarted() const { return _panelChanged; }                // the first drag has started the run
    bool IsReleased() const { return _released; }                    // the ball is rolling
    const glm::vec3& TargetVector() const { return _targetVector; }  // the last steering acceleration

protected:
    void OnCreated() override;      // replaces the singleton's registration: a ball never registers
    void OnPhysicsStep() override;  // the downhill force, unless the game is finished
    void OnDestroyed() override;

private:
    engine::Routine RollSnowball();
    glm::vec3 DownhillForcePerStep(float scaleX) const;  // for a ball of local scale x `scaleX`

    int DirectionSpeed = 10;
    glm::vec3 _yzVector{0.0f, 0.0f, -6.0f};
    engine::Ref<engine::SceneObject> _parent;
    glm::vec3 _targetVector{0.0f};
    engine::Ref<engine::RigidBody> _rigidbody;
    bool _dragInProgress = false;
    bool _panelChanged = false;
    bool _isGameFinished = false;
    bool _released = false;
    float _lastX = 0.0f;
};
