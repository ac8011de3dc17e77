/*
 * Turns each request into a record in the world's tween library, paired with a table of two
 * functions: one captures the start value, the other applies the value at eased progress p. The
 * start functions store only end values and parameters; the library calls capture once, when the
 * tween first moves, then apply at that step and later ones. Both functions read the record's
 * shared slots (from, to, param), whose meaning depends on the table, so a start function and its
 * table must agree on the layout. Counting and killing look the library up without creating it.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/tween/tween_library.h"

namespace engine {

namespace {

// The record keeps its target as an untyped pointer, so this is valid only for records filled by
// StartOn, which stores a Transform there.
Transform& TransformOf(TweenRecord& t) {
    return *static_cast<Transform*>(t.target);
}

glm::vec3 Xyz(const glm::vec4& v) {
    return {v.x, v.y, v.z};
}

// p is not clamped, so an ease that overshoots carries the value past the end: p = 1.1 from 0 to
// 10 gives 11.
glm::vec3 Lerp(const TweenRecord& t, float p) {
    return glm::mix(Xyz(t.from), Xyz(t.to), p);
}

// Offset of a punch at progress p in [0, 1], in units of the punch vector. The swing is split into
// 2 * vibration half-swings of linearly shrinking size; odd ones go back past the start, scaled by the
// elasticity. Each half-swing is a sine arch, so the offset is 0 exactly at the start and the end.
float PunchOffset(float p, int vibration, float elasticity) {
    // Gives an exact 0 at both ends; the float sine of pi is slightly off zero and would leave the
    // target beside its start.
    if (p <= 0.0f || p >= 1.0f) return 0.0f;
    // With vibration 2 and elasticity 0.5 there are 4 halves. p = 0.375 gives scaled 1.5, the
    // middle of half 1, with amplitude 0.75 * -0.5 = -0.375 and sine 1, so the offset is -0.375.
    const int halves = 2 * std::max(vibration, 1);
    const float scaled = p * static_cast<float>(halves);
    // A p just below 1 can round up to `halves` in the product; the cap keeps it in the last
    // half-swing.
    const int half = std::min(static_cast<int>(scaled), halves - 1);
    const float within = scaled - static_cast<float>(half);
    float amplitude = 1.0f - static_cast<float>(half) / static_cast<float>(halves);
    if (half % 2 == 1) amplitude *= -std::clamp(elasticity, 0.0f, 1.0f);
    return amplitude * std::sin(within * std::numbers::pi_v<float>);
}

// Height of a jump at progress p, in units of the jump power: `jumps` parabolic arcs peaking at 1.
float HopHeight(float p, int jumps) {
    // Cut off first, because floor would wrap a p outside the range into another arc.
    if (p <= 0.0f || p >= 1.0f) return 0.0f;
    const float scaled = p * static_cast<float>(std::max(jumps, 1));
    // The fraction is the position within the current arc: with 2 jumps, p = 0.125 gives within
    // 0.25 and a height of 4 * 0.25 * 0.75 = 0.75.
    const float within = scaled - std::floor(scaled);
    return 4.0f * within * (1.0f - within);
}

// ---- Target tables ----

const TweenOps kMove{[](TweenRecord& t) { t.from = glm::vec4(TransformOf(t).Position(), 0.0f); },
                     [](TweenRecord& t, float p) { TransformOf(t).SetPosition(Lerp(t, p)); }};

const TweenOps kLocalMove{[](TweenRecord& t) { t.from = glm::vec4(TransformOf(t).LocalPosition(), 0.0f); },
                          [](TweenRecord& t, float p) { TransformOf(t).SetLocalPosition(Lerp(t, p)); }};

const TweenOps kScale{[](TweenRecord& t) { t.from = glm::vec4(TransformOf(t).LocalScale(), 0.0f); },
                      [](TweenRecord& t, float p) { TransformOf(t).SetLocalScale(Lerp(t, p)); }};

// The end rotation is stored before the first step. slerp takes the shorter arc, so a difference
// of 270 degrees turns 90 degrees the other way.
const TweenOps kRotateShortest{
    [](TweenRecord& t) { t.fromRotation = TransformOf(t).LocalRotation(); },
    [](TweenRecord& t, float p) {
        TransformOf(t).SetLocalRotation(glm::slerp(t.fromRotation, t.toRotation, p));
    }};

// Blends the three angles one by one instead of the orientation: from 0 to 360, p = 0.5 gives 180,
// where a quaternion blend would see two equal orientations.
const TweenOps kRotateFullWay{
    [](TweenRecord& t) { t.from = glm::vec4(TransformOf(t).LocalEulerDegrees(), 0.0f); },
    [](TweenRecord& t, float p) { TransformOf(t).SetLocalEulerDegrees(Lerp(t, p)); }};

// The goal is worked out at capture, after any delay, from where the transform then stands. It
// stays fixed even if the transform moves during the turn.
const TweenOps kLookAt{
    [](TweenRecord& t) {
        Transform& transform = TransformOf(t);
        t.fromRotation = transform.Rotation();
        // Preset for the early return below: with equal ends the slerp keeps the present rotation.
        t.toRotation = t.fromRotation;
        const glm::vec3 forward = Xyz(t.to) - transform.Position();
        // The dot product is a squared length, so the limit is a distance of 1e-6; normalizing a
        // zero vector would give NaN.
        if (glm::dot(forward, forward) < 1e-12f) return;  // already there: keep facing
        const glm::vec3 dir = glm::normalize(forward);
        glm::vec3 up = Xyz(t.param);
        // With the default up, looking straight up or down leaves no sideways axis to build the
        // rotation from, so +Z stands in as up.
        if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
        t.toRotation = glm::quatLookAtLH(dir, up);  // +Z faces the point, like Forward()
    },
    [](TweenRecord& t, float p) { TransformOf(t).SetRotation(glm::slerp(t.fromRotation, t.toRotation, p)); }};

// Punches read vibration and elasticity from param.w and to.w; the punch vector sits in param.xyz.
glm::vec3 PunchAt(const TweenRecord& t, float p) {
    // An ease may push p outside [0, 1]; clamped, it gives offset 0 and so the start value.
    const float offset = PunchOffset(std::clamp(p, 0.0f, 1.0f), static_cast<int>(t.param.w), t.to.w);
    return Xyz(t.from) + Xyz(t.param) * offset;
}

// `from` is both start and resting place, so the offset of 0 at progress 1 restores the captured
// position exactly.
const TweenOps kPunchPosition{
    [](TweenRecord& t) { t.from = glm::vec4(TransformOf(t).LocalPosition(), 0.0f); },
    [](TweenRecord& t, float p) { TransformOf(t).SetLocalPosition(PunchAt(t, p)); }};

const TweenOps kPunchScale{[](TweenRecord& t) { t.from = glm::vec4(TransformOf(t).LocalScale(), 0.0f); },
                           [](TweenRecord& t, float p) { TransformOf(t).SetLocalScale(PunchAt(t, p)); }};

// Jumps keep the power in param.x and the number of arcs in param.y.
glm::vec3 JumpAt(const TweenRecord& t, float p) {
    // The arcs are added to the straight path. From y 0 to y 2 with power 3 and one jump, p = 0.5
    // gives 1 + 3 * 1 = 4.
    glm::vec3 position = Lerp(t, p);
    position.y += t.param.x * HopHeight(p, static_cast<int>(t.param.y));
    return position;
}

const TweenOps kJump{[](TweenRecord& t) { t.from = glm::vec4(TransformOf(t).Position(), 0.0f); },
                     [](TweenRecord& t, float p) { TransformOf(t).SetPosition(JumpAt(t, p)); }};

const TweenOps kLocalJump{[](TweenRecord& t) { t.from = glm::vec4(TransformOf(t).LocalPosition(), 0.0f); },
                          [](TweenRecord& t, float p) { TransformOf(t).SetLocalPosition(JumpAt(t, p)); }};

// The getter runs once, at capture, so changes made elsewhere to the value during the tween are
// overwritten by the next setter call.
const TweenOps kPacked{[](TweenRecord& t) { t.from = t.getter(); },
                       [](TweenRecord& t, float p) { t.setter(glm::mix(t.from, t.to, p)); }};

// There is nothing to capture, so the library must test for a null capture. Halves round away from
// zero: from 10 to 0, p = 0.25 gives 10 + llround(-2.5) = 7.
const TweenOps kCount{nullptr, [](TweenRecord& t, float p) {
                          const double span = static_cast<double>(t.countTo - t.countFrom);
                          const auto value = t.countFrom + std::llround(span * static_cast<double>(p));
                          t.counter(static_cast<int>(value));
                      }};

// The record is already running when StartTween returns, but nothing steps it before the caller
// has filled in the rest. The key lets a kill by transform find it, the object a kill by scene
// object, and the alive flag tells the library when the object is gone.
TweenHandle StartOn(Transform& target, const TweenOps& ops, float durationSeconds, TweenRecord*& record) {
    TweenLibrary& library = TweenLibrary::Of(target.Owner().GetWorld());
    TweenHandle handle = library.StartTween(&ops, durationSeconds, record);
    record->target = &target;
    record->key = &target;
    record->object = &target.Owner();
    record->alive = target.Owner().AliveFlag();
    return handle;
}

// For tables that need nothing but an end value; w stays 0.
TweenHandle StartOn(Transform& target, const TweenOps& ops, float durationSeconds, glm::vec3 end) {
    TweenRecord* record = nullptr;
    TweenHandle handle = StartOn(target, ops, durationSeconds, record);
    record->to = glm::vec4(end, 0.0f);
    return handle;
}

}  // namespace

// ---- Library ----

void Tween::Install(World& world) {
    // The lookup itself creates the library, and its constructor hooks it into the world's frame.
    TweenLibrary::Of(world);
}

void Tween::SetCapacity(World& world, std::size_t tweens, std::size_t sequences) {
    TweenLibrary::Of(world).SetCapacity(tweens, sequences);
}

void Tween::SetDefaultEase(World& world, Ease ease) {
    TweenLibrary::Of(world).SetDefaultEase(ease);
}

Ease Tween::DefaultEase(World& world) {
    return TweenLibrary::Of(world).DefaultEase();
}

void Tween::KillAll(World& world) {
    if (TweenLibrary* library = world.FindService<TweenLibrary>()) library->KillAll();
}

std::size_t Tween::RunningTweenCount(World& world) {
    const TweenLibrary* library = world.FindService<TweenLibrary>();
    return library ? library->RunningTweenCount() : 0;
}

std::size_t Tween::RunningSequenceCount(World& world) {
    const TweenLibrary* library = world.FindService<TweenLibrary>();
    return library ? library->RunningSequenceCount() : 0;
}

// ---- Values ----

TweenHandle Tween::ToPacked(World& world, std::function<glm::vec4()> getter,
                            std::function<void(const glm::vec4&)> setter, glm::vec4 end,
                            float durationSeconds) {
    TweenRecord* record = nullptr;
    // No key, object or alive flag is set here, so until LinkTo is called a kill by target misses
    // this tween, and whatever the getter and setter refer to must outlive it.
    TweenHandle handle = TweenLibrary::Of(world).StartTween(&kPacked, durationSeconds, record);
    record->getter = std::move(getter);
    record->setter = std::move(setter);
    record->to = end;
    return handle;
}

TweenHandle Tween::Count(World& world, int from, int to, float durationSeconds,
                         std::function<void(int)> onValue) {
    TweenRecord* record = nullptr;
    // Without a callback the tween gets no table and merely runs out its time, so kCount can call
    // the counter unchecked.
    TweenHandle handle =
        TweenLibrary::Of(world).StartTween(onValue ? &kCount : nullptr, durationSeconds, record);
    record->countFrom = from;
    record->countTo = to;
    record->counter = std::move(onValue);
    return handle;
}

// The delay is stored as the duration of a tween without a value, and the callback as its OnDone.
// A later OnDone call therefore replaces the callback, Kill(true) runs it at once, and 3 loops of
// a 0.5 second delay call it once after 1.5 seconds.
TweenHandle Tween::DelayedCall(World& world, float delaySeconds, std::function<void()> callback) {
    TweenRecord* record = nullptr;
    TweenHandle handle = TweenLibrary::Of(world).StartTween(nullptr, delaySeconds, record);
    record->realTime = true;
    record->onDone = std::move(callback);
    return handle;
}

// ---- Transforms ----

TweenHandle Tween::Move(Transform& target, glm::vec3 worldPosition, float durationSeconds) {
    return StartOn(target, kMove, durationSeconds, worldPosition);
}

TweenHandle Tween::LocalMove(Transform& target, glm::vec3 localPosition, float durationSeconds) {
    return StartOn(target, kLocalMove, durationSeconds, localPosition);
}

TweenHandle Tween::LocalRotate(Transform& target, glm::vec3 eulerDegrees, float durationSeconds,
                               RotateMode mode) {
    // An Euler goal of 360 must stay as angles for the full turn; converted to a quaternion, as
    // below, it equals 0.
    if (mode == RotateMode::FullWay) return StartOn(target, kRotateFullWay, durationSeconds, eulerDegrees);
    TweenRecord* record = nullptr;
    TweenHandle handle = StartOn(target, kRotateShortest, durationSeconds, record);
    record->toRotation = QuatFromEulerDegrees(eulerDegrees);
    return handle;
}

TweenHandle Tween::LookAt(Transform& target, glm::vec3 worldPoint, float durationSeconds, glm::vec3 worldUp) {
    TweenRecord* record = nullptr;
    TweenHandle handle = StartOn(target, kLookAt, durationSeconds, record);
    record->to = glm::vec4(worldPoint, 0.0f);
    record->param = glm::vec4(worldUp, 0.0f);
    return handle;
}

TweenHandle Tween::Scale(Transform& target, glm::vec3 localScale, float durationSeconds) {
    return StartOn(target, kScale, durationSeconds, localScale);
}

TweenHandle Tween::Scale(Transform& target, float uniformScale, float durationSeconds) {
    return StartOn(target, kScale, durationSeconds, glm::vec3(uniformScale));
}

TweenHandle Tween::PunchPosition(Transform& target, glm::vec3 punch, float durationSeconds, int vibration,
                                 float elasticity) {
    TweenRecord* record = nullptr;
    TweenHandle handle = StartOn(target, kPunchPosition, durationSeconds, record);
    // Layout read by PunchAt: xyz is the punch vector, w the vibration count, at least 1.
    record->param = glm::vec4(punch, static_cast<float>(std::max(vibration, 1)));
    record->to.w = elasticity;
    return handle;
}

TweenHandle Tween::PunchScale(Transform& target, glm::vec3 punch, float durationSeconds, int vibration,
                              float elasticity) {
    TweenRecord* record = nullptr;
    TweenHandle handle = StartOn(target, kPunchScale, durationSeconds, record);
    record->param = glm::vec4(punch, static_cast<float>(std::max(vibration, 1)));
    record->to.w = elasticity;
    return handle;
}

TweenHandle Tween::Jump(Transform& target, glm::vec3 worldPosition, float jumpPower, int jumps,
                        float durationSeconds) {
    TweenRecord* record = nullptr;
    TweenHandle handle = StartOn(target, kJump, durationSeconds, record);
    record->to = glm::vec4(worldPosition, 0.0f);
    // Layout read by JumpAt: x is the power, y the number of arcs, at least 1.
    record->param = glm::vec4(jumpPower, static_cast<float>(std::max(jumps, 1)), 0.0f, 0.0f);
    return handle;
}

TweenHandle Tween::LocalJump(Transform& target, glm::vec3 localPosition, float jumpPower, int jumps,
                             float durationSeconds) {
    TweenRecord* record = nullptr;
    TweenHandle handle = StartOn(target, kLocalJump, durationSeconds, record);
    record->to = glm::vec4(localPosition, 0.0f);
    record->param = glm::vec4(jumpPower, static_cast<float>(std::max(jumps, 1)), 0.0f, 0.0f);
    return handle;
}

// ---- Sequences and kills ----

SequenceHandle Tween::NewSequence(World& world) {
    return TweenLibrary::Of(world).StartSequence();
}

// A world that never tweened has nothing to kill, and gets no library for asking.
int Tween::KillTweensOf(const Transform& target, bool complete) {
    TweenLibrary* library = target.Owner().GetWorld().FindService<TweenLibrary>();
    // Matches by address, against the key that StartOn stored.
    return library ? library->KillTweensOf(&target, complete) : 0;
}

int Tween::KillTweensOf(const Component& target, bool complete) {
    TweenLibrary* library = target.GetWorld().FindService<TweenLibrary>();
    return library ? library->KillTweensOf(&target, complete) : 0;
}

int Tween::KillTweensOf(const SceneObject& object, bool complete) {
    TweenLibrary* library = object.GetWorld().FindService<TweenLibrary>();
    // Matches the stored object instead of the key, which is how one call reaches tweens with
    // different keys.
    return library ? library->KillTweensOfObject(object, complete) : 0;
}

}  // namespace engine
