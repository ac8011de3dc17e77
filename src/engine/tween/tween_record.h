// The library's storage for one tween and one sequence, and the table of functions through which a
// shortcut reads and writes its target. Internal to the tween layer; game code uses Tween and handles.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/tween/ease.h"
#include "engine/tween/tween_handle.h"

namespace engine {

struct TweenRecord;

// How a shortcut tween talks to its target; plain function pointers so that starting one allocates nothing.
struct TweenOps {
    void (*capture)(TweenRecord& tween);                // reads the start value when the tween first steps
    void (*apply)(TweenRecord& tween, float progress);  // writes the value at eased progress (0 start, 1 end)
};

enum class SlotState : std::uint8_t { Free, Running, Ended };  // Ended: waiting to be recycled

inline constexpr std::uint32_t kNoSlot = 0xffffffffu;

struct TweenRecord {
    std::uint32_t generation = 0;
    std::uint64_t order = 0;  // start order, for kills that must follow it
    SlotState state = SlotState::Free;
    std::uint32_t sequence = kNoSlot;  // the owning sequence, or kNoSlot when standalone
    const TweenOps* ops = nullptr;     // nullptr: a delayed call or interval, nothing to animate
    void* target = nullptr;
    const void* key = nullptr;            // what KillTweensOf compares against
    const SceneObject* object = nullptr;  // the object the target lives on
    std::shared_ptr<bool> alive;          // the target's lifetime flag; empty when there is no target
    glm::vec4 from{0.0f};
    glm::vec4 to{0.0f};
    glm::vec4 param{0.0f};  // shortcut-specific: punch vector, jump power and count, rotation up
    glm::quat fromRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat toRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float delaySeconds = 0.0f;
    float durationSeconds = 0.0f;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool realTime = false;
    bool paused = false;
    bool captured = false;
    double elapsedSeconds = 0.0;  // since the start, delay included
    std::function<void()> onStep;
    std::function<void()> onDone;
    std::function<glm::vec4()> getter;  // tweens on a getter/setter
    std::function<void(const glm::vec4&)> setter;
    std::function<void(int)> counter;  // integer counts, exact over the whole int range
    std::int64_t countFrom = 0;
    std::int64_t countTo = 0;

    bool IsTargetGone() const { return alive && !*alive; }
    // Length of the whole tween on a timeline: delay plus every loop (an endless one counts once).
    double LengthSeconds() const { return delaySeconds + durationSeconds * (loops < 0 ? 1 : loops); }
};

enum class Placement : std::uint8_t { Append, Join, Insert, Interval, AppendCallback, InsertCallback };

struct SequenceItem {
    Placement placement = Placement::Append;
    std::uint32_t tween = kNoSlot;  // kNoSlot for intervals and callbacks
    double atSeconds = 0.0;         // Insert time, or the interval length
    std::function<void()> callback;
    // Laid out at the first update:
    double start = 0.0;
    double length = 0.0;
    bool settled = false;  // reached its end (forward) or its start (backward) in this loop
};

struct SequenceRecord {
    std::uint32_t generation = 0;
    std::uint64_t order = 0;
    SlotState state = SlotState::Free;
    std::vector<SequenceItem> items;
    const void* key = nullptr;
    const SceneObject* object = nullptr;
    std::shared_ptr<bool> alive;
    double durationSeconds = 0.0;
    bool laidOut = false;
    float delaySeconds = 0.0f;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Linear;
    bool realTime = false;
    bool paused = false;
    double elapsedSeconds = 0.0;
    bool begun = false;   // has stepped at least once
    int loop = 0;         // the loop the timeline position belongs to
    double position = 0;  // eased time within that loop
    std::function<void()> onStep;
    std::function<void()> onDone;
};

}  // namespace engine
