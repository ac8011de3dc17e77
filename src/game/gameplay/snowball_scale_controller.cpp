#include "game/gameplay/snowball_scale_controller.h"

#include <algorithm>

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
        .Field("_snowballSnowEffect", &SnowballScaleController::_snowballSnowEffect)
        .Field("_snowballWaterEffect", &SnowballScaleController::_snowballWaterEffect);
}

// Done at creation rather than at the first frame: a ball built on snow gets
// trigger stays from the physics steps that run before its first frame.
// The stored upgrade levels count here, so what the player bought shows on every later
// ball: read alone, the purchase events would only reach the ball waiting at the time.
void SnowballScaleController::OnCreated() {
    _rigidbody = Get<engine::RigidBody>();
    // Held to the configured range: a damaged stored level must not make a ball that never stops.
    GrowthAmount += kGrowthPerUpgradeLevel * static_cast<float>(StoredUpgradeLevels::Growth() - 1);
    MassBonus += kMassPerUpgradeLevel * static_cast<float>(StoredUpgradeLevels::Durability() - 1);
    PlusVector *= GrowthAmount;
    if (_rigidbody && MassBonus != 0.0f) _rigidbody->SetMass(_rigidbody->Mass() + MassBonus);
}

void SnowballScaleController::OnTriggerStaying(engine::Collider& other) {
    if (GetTransform().LocalScale().x <= kMinGrowingScale) return;
    const engine::SceneObject& zone = other.Object();
    // Snow sticks only where the ball presses on it, not while it flies through the trigger.
    if (zone.CompareTag("Snow") && GroundContact::IsOnGround(Object())) {
        GrowthScale(2);
        PullCameraBack();
    }
    if (zone.CompareTag("Lava")) ShrinkSnowball(false, 3.0f);
    if (zone.CompareTag("Fire")) ShrinkSnowball(false, 2.0f);
    if (zone.CompareTag("Obstacle")) ShrinkSnowball(true, 2.0f);
}

void SnowballScaleController::PullCameraBack() const {
    CameraController* cameras = CameraController::Instance();
    if (!cameras || !cameras->PlayerCameraFollow || _cameraDistanceRate <= 0) return;
    const float k = GrowthAmount / static_cast<float>(_cameraDistanceRate);
    glm::vec3& offset = cameras->PlayerCameraFollow->followOffset;
    offset.y += k;
    offset.z -= k;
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
    const float d = engine::Time::FixedDeltaSeconds() * scale;
    engine::Transform& transform = GetTransform();
    transform.SetLocalScale(transform.LocalScale() - glm::vec3(d));
    engine::Particles* effect = particle ? _snowballSnowEffect.Get() : _snowballWaterEffect.Get();
    if (effect) effect->Play();  // keeps emitting while the contact lasts, without restarting
}
