#pragma once
// Makes the ball grow while it rolls through snow and shrink while it touches
// lava, fire or obstacles; its local scale x is the size the rest of the game
// reads. Responsible for: growth per physics step with the mass that follows
// from the size, the player camera's distance that grows and shrinks with the
// ball, the durability's cut of hazard losses, and the hazard particle effects.
#include <glm/glm.hpp>

#include "engine/camera/camera_follow.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/data/type_description.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particles.h"

class SnowballScaleController : public engine::Component {
public:
    static constexpr float kMinGrowingScale = 0.5f;  // at or below this size nothing grows or shrinks
    static constexpr float kMinMass = 0.5f;
    static constexpr float kMaxMass = 2.0f;

    static void Describe(engine::Describer<SnowballScaleController>& d);

    // Grows the scale by PlusVector * amount over one physics step and recomputes
    // the mass from it.
    void GrowthScale(int amount = 1);
    // Shrinks every axis by `scale` per second over one physics step and plays
    // the snow effect (particle) or the steam effect (!particle).
    void ShrinkSnowball(bool particle, float scale = 0.7f);
    // The mass a ball of local scale x `scaleX` gets after a growth step of
    // `dtSeconds`.
    static float MassFor(float scaleX, float dtSeconds);

    glm::vec3 PlusVector{0.0f};  // growth of the scale per second of snow contact
                                 // (times GrowthAmount once)
    float GrowthAmount = 1.0f;   // growth strength
    float MassBonus = 0.0f;      // durability: added to every mass the growth sets

    // One more durability level on this ball: the mass bonus, and less size lost in hazards.
    void AddDurabilityLevel();
    // What a hazard takes per second is multiplied by this: 1 at the first durability level,
    // and (1 - _hazardLossCutPerLevel) less for every level above it.
    float HazardLossFactor() const;
    // The player camera's distance for a ball of local scale x `scaleX`, as a multiple of the
    // distance the level set: 1 at the start size, never below kMinCameraDistanceFactor.
    float CameraDistanceFactor(float scaleX) const;
    static constexpr float kMinCameraDistanceFactor = 0.25f;  // keeps the camera out of the ball

    static constexpr float kGrowthPerUpgradeLevel = 0.01f;  // GrowthAmount per growth level, unless set
    // GrowthAmount each growth level above the first adds: the scene's value, else kGrowthPerUpgradeLevel.
    float GrowthPerUpgradeLevel() const { return _growthPerUpgradeLevel; }
    static constexpr float kMassPerUpgradeLevel = 0.1f;  // MassBonus per bought durability level

protected:
    void OnCreated() override;
    void OnTriggerStaying(engine::Collider& other) override;

private:
    void FrameCamera();  // sets the player camera's distance for the ball's size now

    // Hundredths of size the ball must gain over its start size to double the player camera's
    // distance; it comes back in the same way as the ball shrinks.
    int _cameraDistanceRate = 100;
    float _hazardLossCutPerLevel = 0.0f;  // share of the hazard loss each durability level removes
    float _growthPerUpgradeLevel = kGrowthPerUpgradeLevel;
    int _durabilityLevelsAbove1 = 0;
    float _startScale = 1.0f;
    glm::vec3 _startCameraOffset{0.0f};               // the offset the level set, taken at the first framing
    engine::Ref<engine::CameraFollow> _framedFollow;  // the follow component that offset came from
    engine::Ref<engine::Particles> _snowballSnowEffect;
    engine::Ref<engine::Particles> _snowballWaterEffect;
    engine::Ref<engine::RigidBody> _rigidbody;
};
