#include "game/gameplay/snowball_scale_controller.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "game/core/game_data.h"
#include "game/core/stored_upgrade_levels.h"
#include "game/gameplay/camera_controller.h"
#include "game/gameplay/ground_contact.h"

void SnowballScaleController::Describe(engine::Describer<SnowballScaleController>& d) {
    d.Field("PlusVector", &SnowballScaleController::PlusVector)
        .Field("GrowthAmount", &SnowballScaleController::GrowthAmount)
        .Field("_cameraDistanceRate", &SnowballScaleController::_cameraDistanceRate)
        .Field("_hazardLossCutPerLevel", &SnowballScaleController::_hazardLossCutPerLevel)
        .Field("_growthPerUpgradeLevel", &SnowballScaleController::_growthPerUpgradeLevel)
        .Field("_snowballSnowEffect", &SnowballScaleController::_snowballSnowEffect)
        .Field("_snowballWaterEffect", &SnowballScaleController::_snowballWaterEffect);
}

// Done at creation rather than at the first frame: a ball built on snow gets
// trigger stays from the physics steps that run before its first frame.
// The stored upgrade levels count here, so what the player bought shows on every later
// ball: read alone, the purchase events would only reach the ball waiting at the time.
void SnowballScaleController::OnCreated() {
    _rigidbody = Get<engine::RigidBody>();
    _startScale = GetTransform().LocalScale().x;
    // Held to the configured range: a damaged stored level must not make a ball that never stops.
    if (!(_growthPerUpgradeLevel >= 0.0f)) {
        std::cerr << Object().Path()
                  << ": SnowballScaleController._growthPerUpgradeLevel: expected 0 or more, got "
                  << _growthPerUpgradeLevel << "; each level adds " << kGrowthPerUpgradeLevel << "\n";
        _growthPerUpgradeLevel = kGrowthPerUpgradeLevel;
    }
    GrowthAmount += _growthPerUpgradeLevel * static_cast<float>(StoredUpgradeLevels::Growth() - 1);
    _durabilityLevelsAbove1 = StoredUpgradeLevels::Durability() - 1;
    MassBonus += kMassPerUpgradeLevel * static_cast<float>(_durabilityLevelsAbove1);
    if (!(_hazardLossCutPerLevel >= 0.0f && _hazardLossCutPerLevel < 1.0f)) {
        std::cerr << Object().Path() << ": SnowballScaleController._hazardLossCutPerLevel: expected a share "
                  << "from 0 up to below 1, got " << _hazardLossCutPerLevel
                  << "; durability keeps every loss\n";
        _hazardLossCutPerLevel = 0.0f;
    }
    PlusVector *= GrowthAmount;
    if (_rigidbody && MassBonus != 0.0f) _rigidbody->SetMass(_rigidbody->Mass() + MassBonus);
}

void SnowballScaleController::AddDurabilityLevel() {
    ++_durabilityLevelsAbove1;
    MassBonus += kMassPerUpgradeLevel;
}

float SnowballScaleController::HazardLossFactor() const {
    return std::pow(1.0f - _hazardLossCutPerLevel, static_cast<float>(std::max(_durabilityLevelsAbove1, 0)));
}

void SnowballScaleController::OnTriggerStaying(engine::Collider& other) {
    if (GetTransform().LocalScale().x <= kMinGrowingScale) return;
    const engine::SceneObject& zone = other.Object();
    const float sizeBefore = GetTransform().LocalScale().x;
    // Snow sticks only where the ball presses on it, not while it flies through the trigger.
    if (zone.CompareTag("Snow") && GroundContact::IsOnGround(Object())) {
        GrowthScale(2);
    }
    if (zone.CompareTag("Lava")) ShrinkSnowball(false, 3.0f);
    if (zone.CompareTag("Fire")) ShrinkSnowball(false, 2.0f);
    if (zone.CompareTag("Obstacle")) ShrinkSnowball(true, 2.0f);
    if (GetTransform().LocalScale().x != sizeBefore) FrameCamera();
}

// Set from the ball's size rather than nudged per step, so the camera comes back in as the
// ball shrinks and an iced ball that cannot grow does not drift away.
void SnowballScaleController::FrameCamera() {
    CameraController* cameras = CameraController::Instance();
    if (!cameras || !cameras->PlayerCameraFollow || _cameraDistanceRate <= 0) return;
    engine::CameraFollow* follow = cameras->PlayerCameraFollow.Get();
    if (_framedFollow.Get() != follow) {
        _framedFollow = follow;
        _startCameraOffset = follow->followOffset;
    }
    follow->followOffset = _startCameraOffset * CameraDistanceFactor(GetTransform().LocalScale().x);
}

float SnowballScaleController::CameraDistanceFactor(float scaleX) const {
    if (_cameraDistanceRate <= 0) return 1.0f;
    const float factor = 1.0f + (scaleX - _startScale) * 100.0f / static_cast<float>(_cameraDistanceRate);
    return std::max(factor, kMinCameraDistanceFactor);
}

float SnowballScaleController::MassFor(float scaleX, float dtSeconds) {
    const float mass = dtSeconds * (scaleX * 14.0f);
    return std::clamp(mass, kMinMass, kMaxMass);
}

void SnowballScaleController::GrowthScale(int amount) {
    const float t = engine::Time::FixedDeltaSeconds();
    engine::Transform& transform = GetTransform();
    const glm::vec3 scale = transform.LocalScale() + PlusVector * static_cast<float>(amount) * t;
    transform.SetLocalScale(scale);
    if (_rigidbody) _rigidbody->SetMass(MassFor(scale.x, t) + MassBonus);
}

void SnowballScaleController::ShrinkSnowball(bool particle, float scale) {
    const float d = engine::Time::FixedDeltaSeconds() * scale * HazardLossFactor();
    engine::Transform& transform = GetTransform();
    transform.SetLocalScale(transform.LocalScale() - glm::vec3(d));
    engine::Particles* effect = particle ? _snowballSnowEffect.Get() : _snowballWaterEffect.Get();
    if (effect) effect->Play();  // keeps emitting while the contact lasts, without restarting
}
