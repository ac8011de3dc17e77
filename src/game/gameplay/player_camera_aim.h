#pragma once
// The point the player camera looks at: a little ahead of the ball down the run, shaken for a
// moment when the ball hits something; it also fades the obstacles that stand between the
// camera and the ball, so the ball is never hidden behind a tree.
// Responsible for: taking over the player camera's look-at from the ball when the level aims it
// at the ball, the look-ahead, the shake and the fading. The camera's distance is the scale
// controller's.
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_description.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance.h"

namespace engine {
class CameraDirector;
}

class PlayerCameraAim : public engine::Component {
public:
    static void Describe(engine::Describer<PlayerCameraAim>& d);

    // Where the look-ahead aims for a ball moving at `velocity`: along its level heading, for
    // `seconds` of travel, at most `maxMeters` ahead; nothing below 1 unit/s.
    static glm::vec3 LookAheadFor(const glm::vec3& velocity, float seconds, float maxMeters);
    // Whether a sphere of `radius` round `centre` cuts the line of sight from `eye` to `target`
    // strictly between them (an object behind the ball or behind the camera hides nothing).
    static bool Blocks(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& centre, float radius);

    void Shake(float seconds);  // a shake that dies away over `seconds`; a new one restarts it
    bool IsShaking() const { return _shakeLeft > 0.0f; }
    const glm::vec3& LookAhead() const { return _lookAhead; }  // the smoothed offset now
    // The alpha an obstacle's looks are drawn with now: 1 when unfaded; negative for an
    // object this aim does not watch.
    float FadeOf(const engine::SceneObject& obstacle) const;

protected:
    void OnStarted() override;
    void OnFrame() override;
    void OnDestroyed() override;  // gives every faded obstacle its own materials back

private:
    struct Faded {
        engine::Ref<engine::SceneObject> object;
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
        float alpha = 1.0f;
        std::vector<engine::Ref<engine::MeshInstance>> meshes;
        std::vector<std::shared_ptr<engine::Material>> own;    // as the level made them
        std::vector<std::shared_ptr<engine::Material>> faded;  // alpha-blended copies, made once
    };

    void TakeOverLookAt();
    void CollectObstacles();
    void UpdateFades(float dtSeconds);
    void SetAlpha(Faded& f, float alpha);
    glm::vec3 ShakeOffset() const;

    float _lookAheadSeconds = 0.15f;
    float _maxLookAhead = 3.0f;
    float _lookAheadDamping = 0.35f;  // seconds: how fast the aim follows a change of heading
    float _shakeMeters = 0.35f;       // how far the aim jumps at the start of a shake
    float _fadeAlpha = 0.3f;
    float _fadeSeconds = 0.2f;  // from opaque to faded and back

    engine::Ref<engine::SceneObject> _ball;
    engine::Ref<engine::RigidBody> _body;
    engine::Ref<engine::CameraDirector> _director;
    glm::vec3 _lookAhead{0.0f};
    float _shakeLeft = 0.0f;
    float _shakeSeconds = 0.0f;
    float _shakeTime = 0.0f;
    bool _tookOver = false;
    std::vector<Faded> _obstacles;
};
