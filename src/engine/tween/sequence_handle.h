// A handle to a sequence: tweens, intervals and callbacks laid out on one timeline that loops, eases and
// is killed as a whole. Built in the frame it is created, e.g.
//   Tween::NewSequence(world).Append(Tween::PunchScale(t, {-0.1f, -0.1f, -0.1f}, 0.6f, 1, 1.0f))
//       .AppendInterval(1.6f).SetLoops(-1);
// A tween inside a sequence follows the sequence's clock, pause and time setting; its own delay, loops
// and ease still shape its part (an endless loop there runs once). Killing it, or its target dying,
// ends the whole sequence. A restarting loop puts every item back to its start value first.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "engine/tween/tween_handle.h"

namespace engine {

class SequenceHandle : public TweenHandle {
public:
    SequenceHandle() = default;

    // Timeline building; a tween handed over must be fresh (not yet updated, not in another sequence)
    // and of the same world.
    SequenceHandle& Append(TweenHandle tween);                       // starts at the current end
    SequenceHandle& Join(TweenHandle tween);                         // starts with the last placed item
    SequenceHandle& Insert(float atSeconds, TweenHandle tween);      // starts at a fixed time
    SequenceHandle& AppendInterval(float seconds);                   // moves the end later by a pause
    SequenceHandle& AppendCallback(std::function<void()> callback);  // runs when the end so far is reached
    SequenceHandle& InsertCallback(float atSeconds, std::function<void()> callback);

    // The same settings as a tween; the ease spans the whole timeline and defaults to linear.
    SequenceHandle& SetEase(Ease ease);
    SequenceHandle& SetLoops(int count, LoopType type = LoopType::Restart);
    SequenceHandle& SetDelay(float delaySeconds);
    SequenceHandle& SetRealTime(bool realTime = true);
    SequenceHandle& OnStep(std::function<void()> callback);
    SequenceHandle& OnDone(std::function<void()> callback);
    SequenceHandle& Pause();
    SequenceHandle& Play();

    float DurationSeconds() const;  // one loop of the timeline as laid out now; 0 when inactive

private:
    friend class TweenLibrary;
    SequenceHandle(TweenLibrary* owner, std::weak_ptr<TweenLibrary> library, std::uint32_t index,
                   std::uint32_t generation)
        : TweenHandle(owner, std::move(library), index, generation, true) {}
};

}  // namespace engine
