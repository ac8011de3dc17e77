#include "game/gameplay/snowball_move_controller.h"

#include <cmath>
#include <iostream>

#include "engine/core/time.h"
#include "engine/data/event_log.h"
#include "game/flow/canvas_controller.h"
#include "game/gameplay/camera_controller.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/hero_skill_controller.h"
#include "game/gameplay/input_controller.h"
#include "game/gameplay/snowball_scale_controller.h"
#include "game/screens/durability_upgrade_behaviour.h"
#include "game/screens/growth_upgrade_behaviour.h"
#include "game/screens/income_upgrade_behaviour.h"

void SnowballMoveController::Describe(engine::Describer<SnowballMoveController>& d) {
    d.Field("DirectionSpeed", &SnowballMoveController::DirectionSpeed)
        .Field("_yzVector", &SnowballMoveController::_yzVector)
        .Field("_parent", &SnowballMoveController::_parent)
        .Field("_lateralGrip", &SnowballMoveController::_lateralGrip);
}

void SnowballMoveController::OnCreated() {
    _rigidbody = Get<engine::RigidBody>();
    if (!(_lateralGrip >= 0.0f)) {
        std::cerr << Object().Path()
                  << ": SnowballMoveController._lateralGrip: expected 0 or more per second, got "
                  << _lateralGrip << "; the ball steers without grip\n";
        _lateralGrip = 0.0f;
    }
    RegisterEvents();
    if (CanvasController* canvas = CanvasController::Instance()) canvas->OpenPopUp(PopUpType::Upgrade);
}

void SnowballMoveController::OnDestroyed() {
    UnregisterEvents();
}

void SnowballMoveController::RegisterEvents() {
    GrowthUpgradeBehaviour::GrowthUpgradeOccured.Add(this, &SnowballMoveController::OnGrowthUpgradeOccured);
    DurabilityUpgradeBehaviour::DurabilityUpgradeOccured.Add(
        this, &SnowballMoveController::OnDurabilityUpgradeOccured);
    IncomeUpgradeBehaviour::IncomeUpgradeOccured.Add(this, &SnowballMoveController::OnIncomeUpgradeOccured);
    InputController::ScaledDragging.Add(this, &SnowballMoveController::OnScaledDragging);
    InputController::DragEnd.Add(this, &SnowballMoveController::OnDragEnd);
    InputController::PointerUp.Add(this, &SnowballMoveController::OnPointerUp);
}

void SnowballMoveController::UnregisterEvents() {
    GrowthUpgradeBehaviour::GrowthUpgradeOccured.Remove(this,
                                                        &SnowballMoveController::OnGrowthUpgradeOccured);
    DurabilityUpgradeBehaviour::DurabilityUpgradeOccured.Remove(
        this, &SnowballMoveController::OnDurabilityUpgradeOccured);
    IncomeUpgradeBehaviour::IncomeUpgradeOccured.Remove(this,
                                                        &SnowballMoveController::OnIncomeUpgradeOccured);
    InputController::ScaledDragging.Remove(this, &SnowballMoveController::OnScaledDragging);
    InputController::DragEnd.Remove(this, &SnowballMoveController::OnDragEnd);
    InputController::PointerUp.Remove(this, &SnowballMoveController::OnPointerUp);
}

void SnowballMoveController::OnGameFinished() {
    _isGameFinished = true;
    UnregisterEvents();
}

glm::vec3 SnowballMoveController::DownhillForcePerStep(float scaleX) const {
    return -_yzVector * scaleX * (kTunedFramesPerSecond * engine::Time::FixedDeltaSeconds());
}

// The force was tuned for the mass that follows from the size; the durability bonus on top
// makes the ball heavier to knock about but must not slow its roll, so the force grows with it.
float SnowballMoveController::DurabilityMassCompensation() const {
    const SnowballScaleController* scale = Get<SnowballScaleController>();
    if (!_rigidbody || !scale || scale->MassBonus <= 0.0f) return 1.0f;
    const float mass = _rigidbody->Mass();
    const float sizeMass = mass - scale->MassBonus;
    if (sizeMass <= 0.0f) return 1.0f;
    return mass / sizeMass;
}

// Per step rather than per frame: added once a frame, a device at 10 frames a second
// rolled its ball with a sixth of the push, and a paused game stored up a kick.
void SnowballMoveController::OnPhysicsStep() {
    if (!_rigidbody) return;
    ApplyLateralGrip();
    if (_isGameFinished) return;
    _rigidbody->AddForce(DownhillForcePerStep(GetTransform().LocalScale().x) * DurabilityMassCompensation(),
                         engine::ForceKind::Force);
}

// Without it a slide set the ball drifting long after the finger stopped. The exact decay
// rather than -grip * v, so that no grip however strong can turn the ball back. The finish
// area is the crowd's: there the people the ball bowls through knock it about freely.
void SnowballMoveController::ApplyLateralGrip() {
    if (_lateralGrip <= 0.0f || _rigidbody->IsKinematic()) return;
    if (const GameControl* control = Get<GameControl>(); control && control->IsGameEndStarted) return;
    const float kept = std::exp(-_lateralGrip * engine::Time::FixedDeltaSeconds());
    const float sideways = _rigidbody->Velocity().x;
    _rigidbody->AddForce({-sideways * (1.0f - kept), 0.0f, 0.0f}, engine::ForceKind::VelocityChange);
}

void SnowballMoveController::StartRun() {
    if (_panelChanged) return;
    _panelChanged = true;
    if (CanvasController* canvas = CanvasController::Instance()) {
        canvas->OpenPanel(PanelType::Game);
        canvas->ClosePopUp(PopUpType::Upgrade);
    }
    StartRoutine(RollSnowball());
}

// The start hint says "Tap to Start": a press released without dragging starts the run too.
void SnowballMoveController::OnPointerUp() {
    StartRun();
}

void SnowballMoveController::OnScaledDragging(glm::vec2 v) {
    StartRun();
    float prev = v.x;
    if (_dragInProgress) {
        prev = _lastX;
    } else {
        _dragInProgress = true;
        _lastX = v.x;
    }
    _targetVector.x = (prev - v.x) * static_cast<float>(DirectionSpeed);
    if (_rigidbody) _rigidbody->AddForce(_targetVector, engine::ForceKind::Acceleration);
    _lastX = v.x;
}

void SnowballMoveController::OnDragEnd(const engine::PointerEventData& /*eventData*/) {
    _dragInProgress = false;
}

void SnowballMoveController::OnGrowthUpgradeOccured() {
    if (SnowballScaleController* scale = Get<SnowballScaleController>()) {
        scale->GrowthAmount += scale->GrowthPerUpgradeLevel();
    }
}

// The bonus is kept on the scale controller, so the next growth step keeps it too.
void SnowballMoveController::OnDurabilityUpgradeOccured() {
    if (SnowballScaleController* scale = Get<SnowballScaleController>()) scale->AddDurabilityLevel();
    if (_rigidbody) _rigidbody->SetMass(_rigidbody->Mass() + SnowballScaleController::kMassPerUpgradeLevel);
}

void SnowballMoveController::OnIncomeUpgradeOccured() {}

engine::Routine SnowballMoveController::RollSnowball() {
    if (HeroSkillController* hero = HeroSkillController::Instance()) hero->ChangeAnimation();
    co_await engine::WaitSeconds(kReleaseDelaySeconds);
    if (_rigidbody) _rigidbody->SetKinematic(false);
    // Without a parent set the ball stays where it is, so it still goes with its
    // level.
    if (_parent) Object().SetParent(_parent.Get(), true);
    if (_rigidbody)
        _rigidbody->AddForce(glm::vec3(0.0f, 0.0f, -kReleasePush) * DurabilityMassCompensation(),
                             engine::ForceKind::Force);
    _released = true;
    if (CameraController* cameras = CameraController::Instance()) cameras->ChangeCamera(CameraType::Player);
    const glm::vec3 p = GetTransform().Position();
    engine::EventLog::Write("ball_released", {{"position", {p.x, p.y, p.z}}});
}
