/*
 * Moves its object to a point ahead of the rolling ball each frame, so a camera looking at it sees
 * where the ball is heading, and fades obstacles that stand between the camera and the ball.
 * Starting up finds the ball through the rigid body above it and gathers the obstacles once. Each
 * frame then runs in order: take over the camera's aim if due, ease the lead towards the velocity,
 * count the shake down, place the object, update the fades. Without a ball the frame does nothing.
 * Faded meshes wear private copies of their materials, and destruction gives the originals back.
 */
#include "game/gameplay/player_camera_aim.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/camera_director.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "game/gameplay/camera_controller.h"
#include "game/gameplay/snowball_move_controller.h"

void PlayerCameraAim::Describe(engine::Describer<PlayerCameraAim>& d) {
    d.Field("_lookAheadSeconds", &PlayerCameraAim::_lookAheadSeconds)
        .Field("_maxLookAhead", &PlayerCameraAim::_maxLookAhead)
        .Field("_lookAheadDamping", &PlayerCameraAim::_lookAheadDamping)
        .Field("_shakeMeters", &PlayerCameraAim::_shakeMeters)
        .Field("_fadeAlpha", &PlayerCameraAim::_fadeAlpha)
        .Field("_fadeSeconds", &PlayerCameraAim::_fadeSeconds);
}

glm::vec3 PlayerCameraAim::LookAheadFor(const glm::vec3& velocity, float seconds, float maxMeters) {
    const glm::vec3 level{velocity.x, 0.0f, velocity.z};
    const float speed = glm::length(level);
    // Near standstill the heading means little, and at rest the division by speed would fail, so
    // there is no lead. At speed 10 with 0.5 seconds and a limit of 4, the lead is 4, not 5.
    if (speed < 1.0f) return glm::vec3(0.0f);
    return level / speed * std::clamp(speed * seconds, 0.0f, std::max(maxMeters, 0.0f));
}

bool PlayerCameraAim::Blocks(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& centre,
                             float radius) {
    const glm::vec3 sight = target - eye;
    const float length = glm::length(sight);
    if (length < 1e-4f) return false;
    const glm::vec3 dir = sight / length;
    const float along = glm::dot(centre - eye, dir);
    // An obstacle whose centre lies behind the eye or beyond the target does not block, even if
    // its sphere reaches into the line.
    if (along <= 0.0f || along >= length) return false;
    return glm::length(centre - (eye + dir * along)) < radius;
}

void PlayerCameraAim::OnStarted() {
    _body = Object().FindInParents<engine::RigidBody>();
    if (_body) _ball = &_body->Object();
    _director = GetWorld().FindFirst<engine::CameraDirector>();
    CollectObstacles();
}

// Once the ball rolls, and only when the level aims the player camera at the ball itself: a
// level that aims it elsewhere meant to, and the level as built keeps the aim it was made with.
void PlayerCameraAim::TakeOverLookAt() {
    if (_tookOver) return;
    const SnowballMoveController* move = _ball ? _ball->Get<SnowballMoveController>() : nullptr;
    if (!move || !move->IsReleased()) return;
    // Set before the camera is checked, so the choice is made once, on the first frame the ball is
    // found released, and a later change of aim is not overridden.
    _tookOver = true;
    CameraController* cameras = CameraController::Instance();
    engine::VirtualCamera* player =
        cameras ? cameras->GetType<engine::VirtualCamera>(CameraType::Player) : nullptr;
    if (!player || !_ball || player->lookAt.Get() != _ball.Get()) return;
    player->lookAt = &Object();
}

void PlayerCameraAim::CollectObstacles() {
    _obstacles.clear();
    for (engine::Collider* collider : GetWorld().FindAll<engine::Collider>()) {
        if (!collider->IsTrigger() || !collider->Object().CompareTag("Obstacle")) continue;
        const engine::Transform& t = collider->GetTransform();
        const glm::vec3 scale = t.LossyScale();
        const glm::vec3 half = collider->Shape() == engine::ColliderShape::Box
                                   ? collider->Size() * 0.5f * scale
                                   : glm::vec3(collider->Radius()) * scale;
        Faded f;
        f.object = &collider->Object();
        f.centre = t.TransformPoint(collider->Center());
        // The obstacle is treated as a sphere of its largest half extent: a 2 by 6 by 2 box at
        // scale 1 gets radius 3.
        f.radius = std::max({std::abs(half.x), std::abs(half.y), std::abs(half.z)});
        for (engine::MeshInstance* mesh : collider->Object().FindAllInChildren<engine::MeshInstance>(true)) {
            if (!mesh->GetMaterial()) continue;
            f.meshes.emplace_back(mesh);
            f.own.push_back(mesh->GetMaterial());
            // A copy, because other meshes may share this material and must not turn transparent
            // with it.
            auto copy = std::make_shared<engine::Material>(*mesh->GetMaterial());
            copy->SetBlend(engine::BlendMode::Alpha);
            f.faded.push_back(std::move(copy));
        }
        if (!f.meshes.empty()) _obstacles.push_back(std::move(f));
    }
}

void PlayerCameraAim::Shake(float seconds) {
    if (!(seconds > 0.0f)) return;
    _shakeSeconds = seconds;
    _shakeLeft = seconds;
    _shakeTime = 0.0f;
}

// Two unrelated wobbles rather than the game's random source, which must stay the level's.
glm::vec3 PlayerCameraAim::ShakeOffset() const {
    if (_shakeLeft <= 0.0f || _shakeSeconds <= 0.0f) return glm::vec3(0.0f);
    const float strength = _shakeMeters * (_shakeLeft / _shakeSeconds);
    return strength * glm::vec3(std::sin(_shakeTime * 61.0f), std::sin(_shakeTime * 47.0f + 1.3f), 0.0f);
}

void PlayerCameraAim::OnFrame() {
    if (!_ball) return;
    TakeOverLookAt();
    const float dt = engine::Time::DeltaSeconds();
    if (_body) {
        const glm::vec3 wanted = LookAheadFor(_body->Velocity(), _lookAheadSeconds, _maxLookAhead);
        // Exponential easing keeps the pace the same at any frame rate: a frame as long as the
        // damping time closes about 63 % of the gap.
        const float follow = _lookAheadDamping > 0.0f ? 1.0f - std::exp(-dt / _lookAheadDamping) : 1.0f;
        _lookAhead += (wanted - _lookAhead) * follow;
    }
    if (_shakeLeft > 0.0f) {
        _shakeLeft = std::max(0.0f, _shakeLeft - dt);
        _shakeTime += dt;
    }
    GetTransform().SetPosition(_ball->GetTransform().Position() + _lookAhead + ShakeOffset());
    UpdateFades(dt);
}

void PlayerCameraAim::UpdateFades(float dtSeconds) {
    if (!_director || _obstacles.empty()) return;
    const glm::vec3 eye = _director->Output().position;
    const glm::vec3 target = _ball->GetTransform().Position();
    // Scaled so the full fade takes _fadeSeconds: from 1 to 0.4 in 0.5 seconds, a 0.1 second frame
    // moves 0.12, five frames in all.
    const float step = _fadeSeconds > 0.0f ? dtSeconds * (1.0f - _fadeAlpha) / _fadeSeconds : 1.0f;
    for (Faded& f : _obstacles) {
        if (!f.object) continue;
        const float wanted = Blocks(eye, target, f.centre, f.radius) ? _fadeAlpha : 1.0f;
        if (f.alpha == wanted) continue;
        SetAlpha(f, f.alpha < wanted ? std::min(wanted, f.alpha + step) : std::max(wanted, f.alpha - step));
    }
}

void PlayerCameraAim::SetAlpha(Faded& f, float alpha) {
    f.alpha = alpha;
    for (std::size_t i = 0; i < f.meshes.size(); ++i) {
        engine::MeshInstance* mesh = f.meshes[i].Get();
        if (!mesh) continue;
        if (alpha >= 1.0f) {
            mesh->SetMaterial(f.own[i]);
            continue;
        }
        engine::Color c = f.own[i]->GetColor("_Color");
        // Taken from the original's alpha, not the copy's, so repeated calls do not compound.
        c.a = alpha * c.a;
        f.faded[i]->SetColor("_Color", c);
        mesh->SetMaterial(f.faded[i]);
    }
}

float PlayerCameraAim::FadeOf(const engine::SceneObject& obstacle) const {
    for (const Faded& f : _obstacles)
        if (f.object.Get() == &obstacle) return f.alpha;
    // Tells an obstacle that is not tracked from one faded down to 0.
    return -1.0f;
}

void PlayerCameraAim::OnDestroyed() {
    for (Faded& f : _obstacles)
        if (f.alpha < 1.0f) SetAlpha(f, 1.0f);
}
