// The game's entry point to tweening: starts tweens on transforms, UI elements and getter/setter pairs,
// delayed calls and sequences, and kills them by target. Reads like a sentence:
//   Tween::LocalMove(hand, points[1], 2.0f / speed).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
// Every world has its own tweens: a tween on a target belongs to the target's world; one with no
// target (a value, a count, a delayed call, a sequence) names its world, e.g. from a component:
//   Tween::DelayedCall(GetWorld(), 0.5f, [] { ... });
// Everything starts now and is first stepped by the next library update (FrameStage::Tweens), so a
// zero-duration tween completes there, never inside the call. Start values are read at that first step
// (after any delay). A tween on a target dies, without callbacks, once its object is destroyed.
// Tweens run on game time unless SetRealTime(); delayed calls run on real time.
#pragma once

#include <cstddef>
#include <functional>
#include <glm/glm.hpp>
#include <type_traits>
#include <utility>

#include "engine/core/color.h"
#include "engine/tween/ease.h"
#include "engine/tween/sequence_handle.h"
#include "engine/tween/tween_handle.h"

namespace engine {

class World;
class Transform;
class Component;
class SceneObject;
class UiGroup;
class UiRect;
class Image;
class Label;

class Tween {
public:
    // ---- The world's library (made on first use, stepped in the world's FrameStage::Tweens) ----
    static void Install(World& world);  // makes the library now, where a world wants it from the start
    static void SetCapacity(World& world, std::size_t tweens, std::size_t sequences);  // grows beyond
    // For tweens started later that set none; out-quad at start.
    static void SetDefaultEase(World& world, Ease ease);
    static Ease DefaultEase(World& world);
    static void KillAll(World& world);                   // silently; scene teardown and tests
    static std::size_t RunningTweenCount(World& world);  // tweens and delayed calls, nested ones included
    static std::size_t RunningSequenceCount(World& world);

    // ---- Values through a getter and a setter (float, glm::vec2/3/4 or Color) ----
    template <class Getter, class Setter>
    static TweenHandle To(World& world, Getter getter, Setter setter,
                          std::decay_t<std::invoke_result_t<Getter&>> end, float durationSeconds);
    // Counts whole numbers from `from` to `to`, calling onValue with the rounded value at every step.
    static TweenHandle Count(World& world, int from, int to, float durationSeconds,
                             std::function<void(int)> onValue);
    // Calls `callback` once after `delaySeconds` of real time (ignores the time scale).
    static TweenHandle DelayedCall(World& world, float delaySeconds, std::function<void()> callback);

    // ---- Transforms ----
    static TweenHandle Move(Transform& target, glm::vec3 worldPosition, float durationSeconds);
    static TweenHandle LocalMove(Transform& target, glm::vec3 localPosition, float durationSeconds);
    // Turns the local rotation to Euler angles in degrees (applied Z, then X, then Y).
    static TweenHandle LocalRotate(Transform& target, glm::vec3 eulerDegrees, float durationSeconds,
                                   RotateMode mode = RotateMode::Shortest);
    // Turns the world rotation to face a world point (+Z forward) with the given world up.
    static TweenHandle LookAt(Transform& target, glm::vec3 worldPoint, float durationSeconds,
                              glm::vec3 worldUp = {0.0f, 1.0f, 0.0f});
    static TweenHandle Scale(Transform& target, glm::vec3 localScale, float durationSeconds);
    static TweenHandle Scale(Transform& target, float uniformScale, float durationSeconds);
    // Swings the local position out by `punch` and back, `vibration` times, each back-swing reaching
    // `elasticity` (0..1) of the way past the start, shrinking to rest exactly at the start.
    static TweenHandle PunchPosition(Transform& target, glm::vec3 punch, float durationSeconds,
                                     int vibration = 10, float elasticity = 1.0f);
    static TweenHandle PunchScale(Transform& target, glm::vec3 punch, float durationSeconds,
                                  int vibration = 10, float elasticity = 1.0f);
    // Moves to `worldPosition` while the height rises by `jumpPower` and falls back `jumps` times
    // (a negative power dips).
    static TweenHandle Jump(Transform& target, glm::vec3 worldPosition, float jumpPower, int jumps,
                            float durationSeconds);
    static TweenHandle LocalJump(Transform& target, glm::vec3 localPosition, float jumpPower, int jumps,
                                 float durationSeconds);

    // ---- UI ----
    static TweenHandle Fade(UiGroup& target, float alpha, float durationSeconds);
    static TweenHandle FillAmount(Image& target, float fillAmount, float durationSeconds);
    static TweenHandle AnchoredPosition(UiRect& target, glm::vec2 anchoredPosition, float durationSeconds);
    static TweenHandle AnchoredY(UiRect& target, float anchoredY, float durationSeconds);  // x left free
    static TweenHandle ColorTo(Image& target, Color color, float durationSeconds);
    static TweenHandle ColorTo(Label& target, Color color, float durationSeconds);

    // ---- Sequences and kills ----
    static SequenceHandle NewSequence(World& world);
    // Kills the tweens started on this target (and sequences holding one), in start order; returns how
    // many. Tweens that completing ones start from OnDone during the kill are left running.
    static int KillTweensOf(const Transform& target, bool complete = false);
    static int KillTweensOf(const Component& target, bool complete = false);
    // Kills every tween on the object: its transform and any of its components (a UI element's rectangle
    // and its Transform alike).
    static int KillTweensOf(const SceneObject& object, bool complete = false);

private:
    static glm::vec4 Pack(float v) { return {v, 0.0f, 0.0f, 0.0f}; }
    static glm::vec4 Pack(glm::vec2 v) { return {v, 0.0f, 0.0f}; }
    static glm::vec4 Pack(glm::vec3 v) { return {v, 0.0f}; }
    static glm::vec4 Pack(glm::vec4 v) { return v; }
    static glm::vec4 Pack(Color c) { return c.ToVec4(); }
    template <class T>
    static T Unpack(const glm::vec4& v);
    static TweenHandle ToPacked(World& world, std::function<glm::vec4()> getter,
                                std::function<void(const glm::vec4&)> setter, glm::vec4 end,
                                float durationSeconds);
};

template <class T>
T Tween::Unpack(const glm::vec4& v) {
    if constexpr (std::is_same_v<T, float>) {
        return v.x;
    } else if constexpr (std::is_same_v<T, glm::vec2>) {
        return {v.x, v.y};
    } else if constexpr (std::is_same_v<T, glm::vec3>) {
        return {v.x, v.y, v.z};
    } else if constexpr (std::is_same_v<T, glm::vec4>) {
        return v;
    } else {
        static_assert(std::is_same_v<T, Color>, "Tween::To animates float, glm::vec2/3/4 or Color");
        return {v.x, v.y, v.z, v.w};
    }
}

template <class Getter, class Setter>
TweenHandle Tween::To(World& world, Getter getter, Setter setter,
                      std::decay_t<std::invoke_result_t<Getter&>> end, float durationSeconds) {
    using T = std::decay_t<std::invoke_result_t<Getter&>>;
    return ToPacked(
        world, [getter = std::move(getter)]() mutable { return Pack(getter()); },
        [setter = std::move(setter)](const glm::vec4& v) mutable { setter(Unpack<T>(v)); }, Pack(end),
        durationSeconds);
}

}  // namespace engine
