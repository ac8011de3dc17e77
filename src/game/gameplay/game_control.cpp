#include "game/gameplay/game_control.h"

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/data/event_log.h"
#include "engine/device/device.h"
#include "engine/physics/collider.h"
#include "game/core/object_pool.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_base.h"
#include "game/gameplay/camera_controller.h"
#include "game/gameplay/snowball_scale_controller.h"
#include "game/gameplay/wind_zone_behaviour.h"

void GameControl::Describe(engine::Describer<GameControl>& d) {
    d.Field("Materials", &GameControl::Materials);
}

void GameControl::OnCreated() {
    _rigidbody = Get<engine::RigidBody>();
    _meshRenderer = Object().FindInChildren<engine::MeshInstance>(true);
    engine::Device::SetMultiTouchEnabled(false);
}

void GameControl::AddForce(const glm::vec3& vector3, float force) {
    if (!_rigidbody) return;
    _rigidbody->AddForce(vector3 * force * engine::Time::FixedDeltaSeconds(),
                         engine::ForceKind::Acceleration);
}

// Level with the ground's heading: the run itself is tilted, and the tilt must neither
// slow an unrotated pad's kick nor press the ball into the slope.
glm::vec3 GameControl::ZoneAxis(const engine::SceneObject& zone, const glm::vec3& localAxis) {
    const glm::vec3 world = zone.GetTransform().Rotation() * localAxis;
    const glm::vec3 level{world.x, 0.0f, world.z};
    const float length = glm::length(level);
    if (length < 1e-4f) return world;  // a zone turned to act straight up or down
    return level / length;
}

void GameControl::OnFrame() {
    ScaleCheck();
    LogBallOnceASecond();
}

// A frame of several steps could otherwise let a ball that shrank away in one step still
// start the finish in a later one, and a slow device would call that loss a win.
void GameControl::OnPhysicsStep() {
    ScaleCheck();
}

void GameControl::ScaleCheck() {
    if (GetTransform().LocalScale().x >= kLoseScale || _lose) return;
    if (_rigidbody) _rigidbody->SetUseGravity(false);
    _lose = true;
    if (GameController* game = GameController::Instance()) {
        if (LevelBase* level = game->CurrentLevel()) level->CompleteLevel(IsGameEndStarted, 0.0f);
    }
}

void GameControl::LogBallOnceASecond() {
    const double now = engine::Time::GameSeconds();
    if (now < _nextLogSeconds) return;
    _nextLogSeconds = now + 1.0;
    const engine::Transform& transform = GetTransform();
    const glm::vec3 p = transform.Position();
    engine::EventLog::Write("ball", {{"scale", transform.LocalScale().x}, {"position", {p.x, p.y, p.z}}});
}

void GameControl::OnTriggerEntered(engine::Collider& other) {
    engine::SceneObject& zone = other.Object();
    if (!zone.CompareTag("Untagged")) engine::EventLog::Write("zone_entered", {{"tag", zone.Tag()}});
    if (zone.CompareTag("EndCam")) {
        if (CameraController* cameras = CameraController::Instance()) cameras->ChangeCamera(CameraType::End);
    }
    if (zone.CompareTag("Ice") && !_isIce) StartRoutine(_changeMaterial(1));
    if (zone.CompareTag("Speed")) {
        AddForce(ZoneAxis(zone, {0.0f, 0.0f, -1.0f}), GetTransform().LocalScale().x * kSpeedKickPerScale);
        if (ObjectPool* pool = ObjectPool::Instance())
            pool->Spawn<engine::SceneObject>(PoolObjectType::FeverSound, GetTransform().Position());
        zone.SetActive(false);
    }
    if (zone.CompareTag("Person")) {
        if (ObjectPool* pool = ObjectPool::Instance())
            pool->Spawn<engine::SceneObject>(PoolObjectType::HockeyPerson, GetTransform().Position());
    }
}

void GameControl::OnTriggerStaying(engine::Collider& other) {
    const engine::SceneObject& zone = other.Object();
    if (zone.CompareTag("Wind")) AddForce(ZoneAxis(zone, {1.0f, 0.0f, 0.0f}), WindForce(zone));
    if (zone.CompareTag("EndAreaGround")) AddForce({0.0f, 0.0f, -1.0f}, kEndAreaGroundForce);
}

float GameControl::WindForce(const engine::SceneObject& zone) {
    const WindZoneBehaviour* wind = zone.Get<WindZoneBehaviour>();
    return wind ? wind->Force() : kWindForce;
}

void GameControl::SetMaterial(int i) {
    if (!_meshRenderer || i < 0 || i >= static_cast<int>(Materials.size()) || !Materials[i]) return;
    _meshRenderer->SetMaterial(Materials[i]);
}

engine::Routine GameControl::_changeMaterial(int i) {
    _isIce = true;
    SnowballScaleController* scale = Get<SnowballScaleController>();
    if (scale) _scale = scale->PlusVector;
    SetMaterial(i);
    if (scale) scale->PlusVector = glm::vec3(0.0f);
    co_await engine::WaitSeconds(kIceSeconds);
    SetMaterial(i - 1);
    // The ball outlives its routines, but look the scale controller up again in
    // case it was removed.
    if (SnowballScaleController* again = Get<SnowballScaleController>()) again->PlusVector = _scale;
    _isIce = false;
}
