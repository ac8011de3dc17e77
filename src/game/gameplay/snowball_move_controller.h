#pragma once
// A level's ball: waits at the top, rolls downhill once the player starts, and steers
// from horizontal drags.
// Responsible for: the start on a tap or the first drag, the release after the hero's push, the downhill
// force that grows with the ball's size (per physics step, so a slow device rolls the same ball), sideways
// steering per drag movement, the snow's sideways grip, and the upgrade effects on growth and mass.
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

    // Subscribes the six handlers: growth, durability, income, drag movement, drag end, release.
    void RegisterEvents();
    void UnregisterEvents();  // harmless when not subscribed
    // Stops the downhill force and all input and upgrade handling for this ball.
    void OnGameFinished();

    // One drag movement at the normalised pointer position `v` (0..1 across the screen).
    void OnScaledDragging(glm::vec2 v);
    void OnDragEnd(const engine::PointerEventData& eventData);  // ends the current steering stroke
    void OnPointerUp();                 // a tap: starts the run as a first drag does, once per ball
    void OnGrowthUpgradeOccured();      // GrowthAmount += the scale controller's growth per level
    void OnDurabilityUpgradeOccured();  // mass += 0.1 and less loss in hazards, never slower
    void OnIncomeUpgradeOccured();      // nothing on the ball

    int GetDirectionSpeed() const { return DirectionSpeed; }  // the steering gain
    bool HasStarted() const { return _panelChanged; }         // a tap or the first drag started the run
    bool IsReleased() const { return _released; }             // the ball is rolling
    const glm::vec3& TargetVector() const { return _targetVector; }  // the last steering acceleration
    float LateralGrip() const { return _lateralGrip; }               // per second, 0: none

protected:
    void OnCreated() override;      // replaces the singleton's registration: a ball never registers
    void OnPhysicsStep() override;  // the downhill force, unless the game is finished
    void OnDestroyed() override;

private:
    // Once per ball: opens the game panel, closes the upgrade pop-up and starts the push.
    void StartRun();
    engine::Routine RollSnowball();
    glm::vec3 DownhillForcePerStep(float scaleX) const;  // for a ball of local scale x `scaleX`
    // How much a push must grow so that the durability mass bonus does not slow the ball.
    float DurabilityMassCompensation() const;
    // The snow's hold across the run: takes away the share of the sideways speed that a
    // decay of `_lateralGrip` per second removes in one step.
    void ApplyLateralGrip();

    int DirectionSpeed = 10;
    glm::vec3 _yzVector{0.0f, 0.0f, -6.0f};
    engine::Ref<engine::SceneObject> _parent;
    // How fast sideways speed dies away in the snow, per second. With it a slide moves the ball
    // by an amount that follows the finger's travel, and a slide back brings it back.
    float _lateralGrip = 0.0f;
    glm::vec3 _targetVector{0.0f};
    engine::Ref<engine::RigidBody> _rigidbody;
    bool _dragInProgress = false;
    bool _panelChanged = false;
    bool _isGameFinished = false;
    bool _released = false;
    float _lastX = 0.0f;
};
