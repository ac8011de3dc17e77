#pragma once
// The ball's reactions to the zones of a level that are not about growth, and
// the size check that ends the level when the ball has shrunk away. Responsible
// for: ice (no growth and the ice look for 5 s), speed pads and wind (each along the
// zone's own axis), the
// finish-area ground pull, the switch to the end camera, the hit effect on
// people, the once-only size check, and the ball's once-a-second log record.
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_description.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance.h"

class GameControl : public engine::Component {
public:
    static constexpr float kLoseScale = 0.5f;  // a ball strictly smaller than this has lost
    static constexpr float kIceSeconds = 5.0f;
    static constexpr float kSpeedKickPerScale = 5000.0f;
    static constexpr float kWindForce = 1000.0f;
    static constexpr float kEndAreaGroundForce = 200.0f;

    static void Describe(engine::Describer<GameControl>& d);

    // Adds vector * force * dt to the ball as a mass-independent acceleration for
    // the next step.
    void AddForce(const glm::vec3& vector3, float force);
    // The world direction of a zone's own axis `localAxis` (wind: +x, speed pad: -z),
    // kept horizontal and of unit length; a zone without rotation gives the axis itself.
    static glm::vec3 ZoneAxis(const engine::SceneObject& zone, const glm::vec3& localAxis);
    // The strength of a wind zone: its WindZoneBehaviour's, else kWindForce.
    static float WindForce(const engine::SceneObject& zone);

    bool IsGameEndStarted = false;  // set by the finish area's entry trigger
    bool IsIce() const { return _isIce; }
    bool HasLost() const { return _lose; }  // the size check has ended the level

    std::vector<std::shared_ptr<engine::Material>> Materials;  // [0] normal ball, [1] ice

protected:
    void OnCreated() override;
    void OnFrame() override;
    void OnPhysicsStep() override;  // the size check again, before each step's contacts
    void OnTriggerEntered(engine::Collider& other) override;
    void OnTriggerStaying(engine::Collider& other) override;

private:
    void ScaleCheck();
    void LogBallOnceASecond();
    engine::Routine _changeMaterial(int i);
    void SetMaterial(int i);

    engine::Ref<engine::MeshInstance> _meshRenderer;
    engine::Ref<engine::RigidBody> _rigidbody;
    glm::vec3 _scale{0.0f};
    bool _lose = false;
    bool _isIce = false;
    double _nextLogSeconds = 0.0;
};
