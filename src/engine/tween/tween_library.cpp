/*
 * Keeps tweens and sequences in reusable slots and advances them once per frame through a hook on
 * the world. Update walks the active lists; each step adds time to a record, turns it into
 * progress, and applies the eased value, while a sequence drives its nested tweens itself. Handles
 * name a slot and a generation, and releasing a slot changes the generation, so old handles stop
 * matching at once. Game callbacks may start or kill tweens in mid-step, so while m_busy is above
 * zero ended slots are only queued, and the outermost EndBusy recycles them.
 */
#include "engine/tween/tween_library.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "engine/core/world.h"

namespace engine {

namespace {

constexpr std::size_t kItemsPerSequence = 8;  // preallocated timeline items of each sequence
// Slack for comparing timeline positions, so that rounding can't make an item miss its start or
// end.
constexpr double kTimeEpsilon = 1e-9;

// Runs a stored callback from a local so that the callback may replace or kill its own tween.
void RunCallback(std::function<void()>& slot) {
    if (!slot) return;
    std::function<void()> callback = std::move(slot);
    // A moved-from function has an unspecified state, so the slot is emptied explicitly; the test
    // after the call relies on that.
    slot = nullptr;
    callback();
    // Kept for the next step or loop, unless the callback stored a new one. The slot must still
    // exist here, so callers hold m_busy while this runs.
    if (!slot) slot = std::move(callback);
}

// Loops count from 0, so a yoyo runs back in loops 1, 3, 5 and so on.
bool IsBackward(LoopType type, int loop) {
    return type == LoopType::Yoyo && (loop % 2) == 1;
}

}  // namespace

TweenLibrary::TweenLibrary(World& world) {
    SetCapacity(kStartTweens, kStartSequences);
    // The world owns this library and its hooks alike, and drops the library only after its last frame.
    world.AddStageHook(FrameStage::Tweens, [this](World& w) {
        const Clock& clock = w.GetClock();
        Update(clock.DeltaSeconds(), clock.UnscaledDeltaSeconds());
    });
}

TweenLibrary& TweenLibrary::Of(World& world) {
    return world.Service<TweenLibrary>();
}

// Generation 0 marks a handle that refers to nothing, so the counter skips it when it wraps.
std::uint32_t TweenLibrary::NextGeneration(std::uint32_t generation) {
    ++generation;
    return generation == 0 ? 1 : generation;
}

// ---- Capacity and bookkeeping ----

void TweenLibrary::SetCapacity(std::size_t tweens, std::size_t sequences) {
    // Only grows: a smaller number than the present size leaves all slots in place.
    while (m_tweens.size() < tweens) {
        m_tweens.emplace_back();
        m_freeTweens.push_back(static_cast<std::uint32_t>(m_tweens.size() - 1));
    }
    while (m_sequences.size() < sequences) {
        m_sequences.emplace_back();
        m_sequences.back().items.reserve(kItemsPerSequence);
        m_freeSequences.push_back(static_cast<std::uint32_t>(m_sequences.size() - 1));
    }
    // Lowest slots first, so that a fresh library hands them out in order.
    std::sort(m_freeTweens.begin(), m_freeTweens.end(), std::greater<>());
    std::sort(m_freeSequences.begin(), m_freeSequences.end(), std::greater<>());
    // The lists get room for every slot up front, so that starting, ending and killing tweens
    // within the capacity need not allocate for them.
    m_freeTweens.reserve(m_tweens.size());
    m_freeSequences.reserve(m_sequences.size());
    m_endedTweens.reserve(m_tweens.size());
    m_endedSequences.reserve(m_sequences.size());
    m_activeTweens.reserve(m_tweens.size());
    m_activeSequences.reserve(m_sequences.size());
    m_killList.reserve(m_tweens.size() + m_sequences.size());
}

// Stale entries are dropped before the list has to grow, but not while busy: Update is then
// walking the list by position, and compacting would shift entries under it.
void TweenLibrary::PushActive(std::vector<ActiveEntry>& list, ActiveEntry entry) {
    if (list.size() == list.capacity() && m_busy == 0) Compact();
    list.push_back(entry);
}

// Removes entries whose slot has ended or been reused, and tweens that joined a sequence, which
// steps them instead. The remaining entries keep their order.
void TweenLibrary::Compact() {
    std::erase_if(m_activeTweens, [this](const ActiveEntry& e) {
        const TweenRecord& t = m_tweens[e.index];
        return t.generation != e.generation || t.state != SlotState::Running || t.sequence != kNoSlot;
    });
    std::erase_if(m_activeSequences,
                  [this](const ActiveEntry& e) { return !IsCurrent(m_sequences[e.index], e.generation); });
}

// Calls nest, for example when a callback kills a tween during an update. Only the outermost one
// recycles, since inner callers' frames may still hold references to ended records.
void TweenLibrary::EndBusy() {
    --m_busy;
    if (m_busy > 0) return;
    for (std::uint32_t index : m_endedTweens) RecycleTween(index);
    m_endedTweens.clear();
    for (std::uint32_t index : m_endedSequences) RecycleSequence(index);
    m_endedSequences.clear();
}

std::size_t TweenLibrary::RunningTweenCount() const {
    return static_cast<std::size_t>(std::count_if(m_tweens.begin(), m_tweens.end(), [](const TweenRecord& t) {
        return t.state == SlotState::Running;
    }));
}

std::size_t TweenLibrary::RunningSequenceCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_sequences.begin(), m_sequences.end(),
                      [](const SequenceRecord& s) { return s.state == SlotState::Running; }));
}

// ---- Starting and finding ----

TweenHandle TweenLibrary::StartTween(const TweenOps* ops, float durationSeconds, TweenRecord*& record) {
    std::uint32_t index;
    if (m_freeTweens.empty()) {
        m_tweens.emplace_back();
        index = static_cast<std::uint32_t>(m_tweens.size() - 1);
    } else {
        index = m_freeTweens.back();
        m_freeTweens.pop_back();
    }
    TweenRecord& t = m_tweens[index];
    // The slot gets a new generation at its start as well as at its release, so no handle from an
    // earlier use matches.
    t.generation = NextGeneration(t.generation);
    t.order = ++m_startCount;
    t.state = SlotState::Running;
    t.ops = ops;
    t.durationSeconds = std::max(0.0f, durationSeconds);
    // Copied now, so a later change of the default leaves this tween alone.
    t.ease = m_defaultEase;
    // During an update the entry lands beyond the count Update took beforehand, so the tween waits
    // for the next one.
    PushActive(m_activeTweens, {index, t.generation});
    record = &t;
    return HandleOf(index, t.generation, false);
}

SequenceHandle TweenLibrary::StartSequence() {
    std::uint32_t index;
    if (m_freeSequences.empty()) {
        m_sequences.emplace_back();
        m_sequences.back().items.reserve(kItemsPerSequence);
        index = static_cast<std::uint32_t>(m_sequences.size() - 1);
    } else {
        index = m_freeSequences.back();
        m_freeSequences.pop_back();
    }
    SequenceRecord& s = m_sequences[index];
    s.generation = NextGeneration(s.generation);
    s.order = ++m_startCount;
    s.state = SlotState::Running;
    PushActive(m_activeSequences, {index, s.generation});
    // weak_from_this works only because a shared pointer owns the library; inside the constructor
    // it would still be empty.
    return SequenceHandle(this, weak_from_this(), index, s.generation);
}

// Returns nullptr for sequence handles, other libraries' handles, and slots ended or reused since.
// The pointer should not be kept, as the slot can be recycled.
TweenRecord* TweenLibrary::Find(const TweenHandle& handle) {
    if (handle.m_owner != this || handle.m_sequence || handle.m_generation == 0 ||
        handle.m_index >= m_tweens.size())
        return nullptr;
    TweenRecord& t = m_tweens[handle.m_index];
    if (t.generation != handle.m_generation || t.state != SlotState::Running) return nullptr;
    return &t;
}

SequenceRecord* TweenLibrary::FindSequence(const TweenHandle& handle) {
    if (handle.m_owner != this || !handle.m_sequence || handle.m_generation == 0 ||
        handle.m_index >= m_sequences.size())
        return nullptr;
    SequenceRecord& s = m_sequences[handle.m_index];
    return IsCurrent(s, handle.m_generation) ? &s : nullptr;
}

bool TweenLibrary::IsActive(const TweenHandle& handle) {
    if (const SequenceRecord* s = FindSequence(handle)) return !IsAnyTargetGone(*s);
    const TweenRecord* t = Find(handle);
    if (!t) return false;
    // One lost target ends the whole sequence at its next step, so all its tweens already read as
    // inactive.
    if (t->sequence != kNoSlot) return !IsAnyTargetGone(m_sequences[t->sequence]);
    return !t->IsTargetGone();
}

bool TweenLibrary::IsPlaying(const TweenHandle& handle) {
    if (!IsActive(handle)) return false;
    if (const SequenceRecord* s = FindSequence(handle)) return !s->paused;
    const TweenRecord* t = Find(handle);
    return t->sequence != kNoSlot ? !m_sequences[t->sequence].paused : !t->paused;
}

void TweenLibrary::SetPaused(const TweenHandle& handle, bool paused) {
    if (SequenceRecord* s = FindSequence(handle)) {
        s->paused = paused;
    } else if (TweenRecord* t = Find(handle)) {
        // A nested tween's own pause flag is not looked at while the sequence steps it, so the
        // pause goes to the sequence.
        if (t->sequence != kNoSlot) {
            m_sequences[t->sequence].paused = paused;
        } else {
            t->paused = paused;
        }
    }
}

void TweenLibrary::Link(const TweenHandle& handle, const void* key, const SceneObject* object,
                        std::shared_ptr<bool> alive) {
    if (SequenceRecord* s = FindSequence(handle)) {
        s->key = key;
        s->object = object;
        s->alive = std::move(alive);
    } else if (TweenRecord* t = Find(handle)) {
        t->key = key;
        t->object = object;
        t->alive = std::move(alive);
    }
}

// ---- Killing ----

void TweenLibrary::Kill(const TweenHandle& handle, bool complete) {
    if (FindSequence(handle)) {
        complete ? CompleteSequence(handle.m_index) : ReleaseSequence(handle.m_index);
        return;
    }
    TweenRecord* t = Find(handle);
    if (!t) return;
    // A sequence can't lose a single item, so killing a nested tween kills or completes everything
    // in it.
    if (t->sequence != kNoSlot) {
        const std::uint32_t owner = t->sequence;
        complete ? CompleteSequence(owner) : ReleaseSequence(owner);
        return;
    }
    complete ? CompleteTween(handle.m_index) : ReleaseTween(handle.m_index);
}

int TweenLibrary::KillTweensOf(const void* key, bool complete) {
    // Unlinked sequences carry a null key, and a null search would match them.
    if (!key) return 0;
    return KillMatching([key](const void* k, const SceneObject*) { return k == key; }, complete);
}

int TweenLibrary::KillTweensOfObject(const SceneObject& object, bool complete) {
    return KillMatching([&object](const void*, const SceneObject* o) { return o == &object; }, complete);
}

int TweenLibrary::KillMatching(const std::function<bool(const void*, const SceneObject*)>& matches,
                               bool complete) {
    // Collect first: OnDone callbacks of completed tweens may start new tweens on the same target,
    // and those must survive this kill. A callback may kill by target too: it works above `base`.
    const std::size_t base = m_killList.size();
    for (std::size_t i = 0; i < m_tweens.size(); ++i) {
        const TweenRecord& t = m_tweens[i];
        if (t.state == SlotState::Running && matches(t.key, t.object)) {
            // The generation is stored along with the slot, so a new tween that takes over the
            // slot during the kill isn't hit.
            m_killList.emplace_back(t.order, SlotOf(static_cast<std::uint32_t>(i), t.generation, false));
        }
    }
    for (std::size_t i = 0; i < m_sequences.size(); ++i) {
        const SequenceRecord& s = m_sequences[i];
        if (s.state == SlotState::Running && matches(s.key, s.object)) {
            m_killList.emplace_back(s.order, SlotOf(static_cast<std::uint32_t>(i), s.generation, true));
        }
    }
    const std::size_t end = m_killList.size();
    std::sort(m_killList.begin() + static_cast<std::ptrdiff_t>(base), m_killList.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });  // in start order
    int killed = 0;
    for (std::size_t i = base; i < end; ++i) {
        // Copied, because a nested kill by target may grow the list and move its elements.
        const TweenHandle handle = m_killList[i].second;
        // A sequence with three tweens on the target is killed through the first; the other two
        // are skipped here, and the count rises by 1.
        if (!Find(handle) && !FindSequence(handle)) continue;  // ended with an earlier one
        Kill(handle, complete);
        ++killed;
    }
    // Cuts the list back to what an outer kill still has to work through.
    m_killList.resize(base);
    return killed;
}

void TweenLibrary::KillAll() {
    ++m_busy;
    // Sequences go first and take their nested tweens with them; the second loop releases what is
    // left. Releasing runs no callbacks.
    for (std::size_t i = 0; i < m_sequences.size(); ++i) {
        if (m_sequences[i].state == SlotState::Running) ReleaseSequence(static_cast<std::uint32_t>(i));
    }
    for (std::size_t i = 0; i < m_tweens.size(); ++i) {
        if (m_tweens[i].state == SlotState::Running) ReleaseTween(static_cast<std::uint32_t>(i));
    }
    EndBusy();
    // When called from within an update the active lists are still being walked, so compacting is
    // left to that update.
    if (m_busy == 0) Compact();
}

// ---- Tweens ----

TweenLibrary::Playhead TweenLibrary::Locate(double seconds, double durationSeconds, int loops,
                                            LoopType type) {
    const int loopCount = loops < 0 ? -1 : std::max(loops, 1);
    if (durationSeconds <= 0.0) {
        // A zero-length tween finishes in one step whatever its loops; a yoyo pair ends where it began.
        const int last = loopCount < 0 ? 0 : loopCount - 1;
        return {IsBackward(type, last) ? 0.0 : 1.0, true};
    }
    // With duration 2 and 3 yoyo loops, 2.5 seconds give 1.25 cycles: loop 1, a quarter done,
    // running back, so progress 0.75.
    const double cycles = std::max(0.0, seconds) / durationSeconds;
    double loop = std::floor(cycles);
    double local = cycles - loop;
    bool complete = false;
    // Past the end, the head is held at the end of the last loop. Two yoyo loops therefore finish
    // at progress 0, three at progress 1.
    if (loopCount >= 0 && loop >= loopCount) {
        loop = loopCount - 1;
        local = 1.0;
        complete = true;
    }
    const bool backward = type == LoopType::Yoyo && std::fmod(loop, 2.0) == 1.0;
    return {backward ? 1.0 - local : local, complete};
}

// Delayed calls have no table and so no value. The ease is applied after the direction, so a yoyo
// retraces the same curve on its way back.
void TweenLibrary::ApplyProgress(TweenRecord& tween, double progress) {
    if (!tween.ops) return;
    tween.ops->apply(tween, EaseValue(tween.ease, static_cast<float>(progress)));
}

void TweenLibrary::StepTween(ActiveEntry entry, float scaledSeconds, float realSeconds) {
    TweenRecord& t = m_tweens[entry.index];
    // A callback earlier in this update may have ended the tween, reused its slot or put it in a
    // sequence.
    if (t.generation != entry.generation || t.state != SlotState::Running || t.sequence != kNoSlot) return;
    // Tested before the pause, so that a paused tween on a destroyed object is released too,
    // without callbacks.
    if (t.IsTargetGone()) {
        ReleaseTween(entry.index);
        return;
    }
    if (t.paused) return;
    t.elapsedSeconds += t.realTime ? realSeconds : scaledSeconds;
    if (t.elapsedSeconds < t.delaySeconds) return;
    // Time beyond the delay isn't lost: with a delay of 0.5, an elapsed time of 0.6 starts the
    // tween 0.1 seconds in.
    AdvanceTween(entry.index, t.elapsedSeconds - t.delaySeconds);
}

void TweenLibrary::AdvanceTween(std::uint32_t index, double seconds) {
    TweenRecord& t = m_tweens[index];
    const std::uint32_t generation = t.generation;
    // The start value is read on the first step after the delay, so it includes whatever changed
    // the target in the meantime. Later loops reuse it.
    if (!t.captured) {
        t.captured = true;
        if (t.ops && t.ops->capture) t.ops->capture(t);
    }
    const Playhead head = Locate(seconds, t.durationSeconds, t.loops, t.loopType);
    ApplyProgress(t, head.progress);
    ++m_busy;
    RunCallback(t.onStep);
    // OnStep may have killed or completed this tween, in which case OnDone must not run from here.
    // The record is used again after the callback, so m_tweens has to keep references valid as it
    // grows.
    const bool current = t.generation == generation && t.state == SlotState::Running;
    if (current && head.complete) {
        // The callback is taken out and the tween released before it runs, so inside OnDone the
        // handle is already inactive and a kill by target can't reach this tween again.
        std::function<void()> done = std::move(t.onDone);
        ReleaseTween(index);
        if (done) done();
    }
    EndBusy();
}

void TweenLibrary::CompleteTween(std::uint32_t index) {
    TweenRecord& t = m_tweens[index];
    if (t.IsTargetGone()) {
        ReleaseTween(index);
        return;
    }
    ++m_busy;  // the target's setter is game code and may kill tweens
    const std::uint32_t generation = t.generation;
    // Jump to the end of the last loop (an endless tween ends at the end of a forward loop).
    const double end = t.loops < 0 ? t.durationSeconds : t.durationSeconds * std::max(t.loops, 1);
    // A tween may be completed before its first step. Its start value is still needed, as an even
    // number of yoyo loops ends there.
    if (!t.captured) {
        t.captured = true;
        if (t.ops && t.ops->capture) t.ops->capture(t);
    }
    const Playhead head =
        t.loops < 0 ? Playhead{1.0, true} : Locate(end, t.durationSeconds, t.loops, t.loopType);
    ApplyProgress(t, head.progress);
    // The setter may have ended the tween itself; then there is nothing left to release or report.
    if (t.generation == generation && t.state == SlotState::Running) {
        std::function<void()> done = std::move(t.onDone);
        ReleaseTween(index);
        if (done) done();
    }
    EndBusy();
}

void TweenLibrary::ReleaseTween(std::uint32_t index) {
    TweenRecord& t = m_tweens[index];
    // Releasing twice is harmless, as only the first call sees a running slot. The second must not
    // queue the slot again, or two tweens would later share it.
    if (t.state != SlotState::Running) return;
    t.state = SlotState::Ended;
    t.generation = NextGeneration(t.generation);
    if (m_busy > 0) {
        m_endedTweens.push_back(index);
    } else {
        RecycleTween(index);
    }
}

void TweenLibrary::RecycleTween(std::uint32_t index) {
    TweenRecord& t = m_tweens[index];
    const std::uint32_t generation = t.generation;
    t = TweenRecord{};
    // The generation survives the reset; starting again from the initial value could make an old
    // handle match a new tween.
    t.generation = generation;
    m_freeTweens.push_back(index);
}

// ---- Sequences ----

bool TweenLibrary::AddToSequence(const SequenceHandle& sequence, Placement placement,
                                 const TweenHandle& tween, double atSeconds, std::function<void()> callback) {
    SequenceRecord* s = FindSequence(sequence);
    if (!s) return false;
    assert(!s->begun && "a sequence is built before its first update");
    // Repeats the assertion's test for builds with assertions off, where the item is refused.
    // Fixed items also let a running sequence hold references into the list.
    if (s->begun) return false;
    SequenceItem item;
    item.placement = placement;
    // Holds the start time for inserted items and the length for an interval.
    item.atSeconds = std::max(0.0, atSeconds);
    item.callback = std::move(callback);
    const bool needsTween =
        placement == Placement::Append || placement == Placement::Join || placement == Placement::Insert;
    if (needsTween) {
        TweenRecord* t = Find(tween);
        const bool fresh = t && t->sequence == kNoSlot && !t->captured && t->elapsedSeconds == 0.0;
        assert(fresh && "only a freshly started tween can join a sequence");
        if (!fresh) return false;
        // From here on StepTween passes over this tween, and its time comes from the sequence
        // alone.
        t->sequence = sequence.m_index;
        item.tween = tween.m_index;
    }
    s->items.push_back(std::move(item));
    s->laidOut = false;
    return true;
}

void TweenLibrary::TweenChanged(TweenRecord& tween) {
    if (tween.sequence != kNoSlot) m_sequences[tween.sequence].laidOut = false;
}

// Length of one loop, without the sequence's own delay; 0 for a handle that has ended.
double TweenLibrary::SequenceDuration(const TweenHandle& handle) {
    SequenceRecord* s = FindSequence(handle);
    if (!s) return 0.0;
    if (!s->laidOut) LayOut(*s);
    return s->durationSeconds;
}

// Places items in the order they were added. Append 1 s, join 2 s, append 0.5 s: the first two
// start at 0, the third at 2, and the duration is 2.5.
void TweenLibrary::LayOut(SequenceRecord& sequence) {
    double end = 0.0;
    double lastStart = 0.0;
    for (SequenceItem& item : sequence.items) {
        item.length = item.tween != kNoSlot ? m_tweens[item.tween].LengthSeconds() : 0.0;
        switch (item.placement) {
            case Placement::Append:
                item.start = end;
                break;
            case Placement::Join:
                item.start = lastStart;
                break;
            case Placement::Insert:
                item.start = item.atSeconds;
                break;
            case Placement::Interval:
                item.start = end;
                item.length = item.atSeconds;
                break;
            case Placement::AppendCallback:
                item.start = end;
                break;
            case Placement::InsertCallback:
                item.start = item.atSeconds;
                break;
        }
        // Only tweens move the point that Join refers to; callbacks and intervals in between
        // don't.
        if (item.tween != kNoSlot) lastStart = item.start;
        // An item inserted early can't pull the end back, so later appends still follow the
        // longest item.
        end = std::max(end, item.start + item.length);
    }
    sequence.durationSeconds = end;
    sequence.laidOut = true;
}

bool TweenLibrary::IsAnyTargetGone(const SequenceRecord& sequence) const {
    // The sequence has a flag of its own only if it was linked; otherwise its life depends on the
    // tweens in it.
    if (sequence.alive && !*sequence.alive) return true;
    for (const SequenceItem& item : sequence.items) {
        if (item.tween != kNoSlot && m_tweens[item.tween].IsTargetGone()) return true;
    }
    return false;
}

void TweenLibrary::StepSequence(ActiveEntry entry, float scaledSeconds, float realSeconds) {
    SequenceRecord& s = m_sequences[entry.index];
    if (!IsCurrent(s, entry.generation)) return;
    if (IsAnyTargetGone(s)) {
        ReleaseSequence(entry.index);
        return;
    }
    if (s.paused) return;
    s.elapsedSeconds += s.realTime ? realSeconds : scaledSeconds;
    if (s.elapsedSeconds < s.delaySeconds) return;
    AdvanceSequence(entry.index, s.elapsedSeconds - s.delaySeconds);
}

void TweenLibrary::AdvanceSequence(std::uint32_t index, double seconds) {
    SequenceRecord& s = m_sequences[index];
    const std::uint32_t generation = s.generation;
    ++m_busy;
    if (!s.laidOut) LayOut(s);
    if (!s.begun) {
        s.begun = true;
        s.loop = 0;
        s.position = 0.0;
    }
    const double duration = s.durationSeconds;
    const int loopCount = s.loops < 0 ? -1 : std::max(s.loops, 1);
    // These values stand for a zero-length timeline, which finishes in one pass whatever its loop
    // count.
    int targetLoop = 0;
    double raw = 1.0;
    bool complete = true;
    if (duration > 0.0) {
        // With duration 2 and 3 loops, 5 seconds give 2.5 cycles: loops 0 and 1 are played out and
        // loop 2 stands at half.
        const double cycles = seconds / duration;
        complete = loopCount >= 0 && cycles >= loopCount;
        if (complete) {
            targetLoop = loopCount - 1;
        } else {
            targetLoop = static_cast<int>(std::floor(cycles));
            raw = cycles - targetLoop;
        }
    }
    bool alive = true;
    // A long frame can skip whole loops. Each is run to its end in turn, so that its callbacks
    // still fire and its tweens reach their final values.
    while (alive && s.loop < targetLoop) {
        alive = MoveSequenceTo(index, IsBackward(s.loopType, s.loop) ? 0.0 : duration);
        if (!alive) break;
        ++s.loop;
        StartSequenceLoop(index);
        // Resetting values calls setters, which may have killed the sequence.
        alive = IsCurrent(s, generation);
    }
    if (alive) {
        // The ease shapes the whole timeline, on top of each tween's own. In a backward loop the
        // phase runs from 1 to 0.
        const double phase = IsBackward(s.loopType, targetLoop) ? 1.0 - raw : raw;
        alive = MoveSequenceTo(index, duration * EaseValue(s.ease, static_cast<float>(phase)));
    }
    if (alive) RunCallback(s.onStep);
    if (alive && complete && IsCurrent(s, generation)) FinishSequence(index);
    EndBusy();
}

void TweenLibrary::StartSequenceLoop(std::uint32_t index) {
    SequenceRecord& s = m_sequences[index];
    for (SequenceItem& item : s.items) item.settled = false;
    // A yoyo goes on from where it turned, so values and position stay as they are.
    if (s.loopType == LoopType::Yoyo) return;
    // Restart: put every animated value back to its start, latest item first so the earliest wins.
    for (auto it = s.items.rbegin(); it != s.items.rend(); ++it) {
        if (it->tween == kNoSlot) continue;
        TweenRecord& t = m_tweens[it->tween];
        // For two tweens on one value, 0 to 1 and then 1 to 2, the second resets it to 1 and the
        // first to 0, where the loop begins. A tween never captured has no start value to restore.
        if (t.captured) ApplyProgress(t, 0.0);
    }
    s.position = 0.0;
}

bool TweenLibrary::MoveSequenceTo(std::uint32_t index, double position) {
    SequenceRecord& s = m_sequences[index];
    const std::uint32_t generation = s.generation;
    // The loop sets the direction; items settle once per loop at the end they run towards.
    const bool forward = !IsBackward(s.loopType, s.loop);
    // The count can't change during the loop, since items are refused once the sequence has begun.
    // Backward loops visit the last item first.
    const std::size_t count = s.items.size();
    for (std::size_t k = 0; k < count; ++k) {
        SequenceItem& item = s.items[forward ? k : count - 1 - k];
        if (item.settled || item.placement == Placement::Interval) continue;
        if (forward) {
            if (item.start > position + kTimeEpsilon) continue;
            const double local = std::min(position - item.start, item.length);
            const bool ends = local >= item.length - kTimeEpsilon;
            if (item.tween == kNoSlot) {
                // Marked before the call, so that a callback completing its own sequence doesn't
                // fire a second time.
                item.settled = true;
                if (item.callback) item.callback();
            } else {
                // At its end an item gets its exact length, not a position that rounding may have
                // left just short of it.
                StepNested(item.tween, ends ? item.length : local, true);
                if (ends && IsCurrent(s, generation)) {
                    item.settled = true;
                    // Runs once per forward loop, and the callback stays stored for the next.
                    // Backward loops run neither this nor the sequence's callback items.
                    RunCallback(m_tweens[item.tween].onDone);
                }
            }
        } else {
            // Running back, an item lying wholly before the position isn't reached yet. For an
            // item from 1 to 2, position 2.5 skips it, 1.5 gives local 0.5, and 0.5 puts it at its
            // start.
            if (item.tween == kNoSlot || item.start + item.length < position - kTimeEpsilon) continue;
            const double local = std::max(position - item.start, 0.0);
            StepNested(item.tween, local, false);
            if (local <= kTimeEpsilon) item.settled = true;
        }
        // Setters and callbacks can end the sequence at any item; false tells the caller to stop
        // touching it.
        if (!IsCurrent(s, generation)) return false;
    }
    s.position = position;
    return true;
}

void TweenLibrary::StepNested(std::uint32_t index, double localSeconds, bool forward) {
    TweenRecord& t = m_tweens[index];
    double seconds = localSeconds - t.delaySeconds;
    if (seconds < 0.0) {
        // Still inside the item's own delay. Before the first capture the target is left alone; in
        // later loops it is held at the start value.
        if (!t.captured) return;  // not reached yet
        seconds = 0.0;
    }
    // Captured only when the playhead arrives, so the tween starts from the value that earlier
    // items left behind.
    if (!t.captured) {
        t.captured = true;
        if (t.ops && t.ops->capture) t.ops->capture(t);
    }
    // An endless tween would never let the timeline move on, so it counts as a single loop here.
    const int loops = t.loops < 0 ? 1 : t.loops;
    double progress = 0.0;
    if (t.durationSeconds > 0.0) {
        progress = Locate(seconds, t.durationSeconds, loops, t.loopType).progress;
    } else if (seconds > 0.0 || (forward && localSeconds >= t.delaySeconds)) {
        // A zero-length item shows its end once reached, and its start when a yoyo passes back over it.
        progress = Locate(0.0, 0.0, loops, t.loopType).progress;
    }
    ApplyProgress(t, progress);
    RunCallback(t.onStep);
}

void TweenLibrary::CompleteSequence(std::uint32_t index) {
    SequenceRecord& s = m_sequences[index];
    if (IsAnyTargetGone(s)) {
        ReleaseSequence(index);
        return;
    }
    if (!s.laidOut) LayOut(s);
    const std::uint32_t generation = s.generation;
    // Advancing to the total time plays the loops still to come, so their callbacks run too. The
    // delay is skipped, as these seconds count from after it.
    if (s.loops >= 0) {
        AdvanceSequence(index, s.durationSeconds * std::max(s.loops, 1));
        return;
    }
    ++m_busy;  // items' setters and callbacks are game code
    if (!s.begun) {
        s.begun = true;
        s.loop = 0;
        s.position = 0.0;
    }
    // An endless sequence has no last loop, so it finishes the current one in the direction it is
    // running: a yoyo on its way back ends at the start.
    const bool alive = MoveSequenceTo(index, IsBackward(s.loopType, s.loop) ? 0.0 : s.durationSeconds);
    if (alive && IsCurrent(s, generation)) FinishSequence(index);
    EndBusy();
}

void TweenLibrary::FinishSequence(std::uint32_t index) {
    SequenceRecord& s = m_sequences[index];
    ++m_busy;
    // Same order as for a single tween: take the callback, release, then call it, so the sequence
    // is already over when game code runs.
    std::function<void()> done = std::move(s.onDone);
    ReleaseSequence(index);
    if (done) done();
    EndBusy();
}

void TweenLibrary::ReleaseSequence(std::uint32_t index) {
    SequenceRecord& s = m_sequences[index];
    if (s.state != SlotState::Running) return;
    s.state = SlotState::Ended;
    s.generation = NextGeneration(s.generation);
    // Nested tweens end with their sequence, silently; their slots are owned by it until then.
    for (const SequenceItem& item : s.items) {
        if (item.tween != kNoSlot) ReleaseTween(item.tween);
    }
    if (m_busy > 0) {
        m_endedSequences.push_back(index);
    } else {
        RecycleSequence(index);
    }
}

void TweenLibrary::RecycleSequence(std::uint32_t index) {
    SequenceRecord& s = m_sequences[index];
    const std::uint32_t generation = s.generation;
    // Fields are reset one by one, because assigning a new record would drop this reserved list. A
    // field added to the record needs a reset here too, or it leaks into the next sequence.
    s.items.clear();  // keeps the capacity for the next sequence
    s.key = nullptr;
    s.object = nullptr;
    s.alive.reset();
    s.durationSeconds = 0.0;
    s.laidOut = false;
    s.delaySeconds = 0.0f;
    s.loops = 1;
    s.loopType = LoopType::Restart;
    s.ease = Ease::Linear;
    s.realTime = false;
    s.paused = false;
    s.elapsedSeconds = 0.0;
    s.begun = false;
    s.loop = 0;
    s.position = 0.0;
    s.onStep = nullptr;
    s.onDone = nullptr;
    s.state = SlotState::Free;
    s.generation = generation;
    m_freeSequences.push_back(index);
}

// ---- Update ----

void TweenLibrary::Update(float scaledSeconds, float realSeconds) {
    // Negative time steps count as 0, so elapsed time never runs backward.
    scaledSeconds = std::max(0.0f, scaledSeconds);
    realSeconds = std::max(0.0f, realSeconds);
    ++m_busy;
    // Only what existed when the update began is stepped; later starts wait for the next update.
    const std::size_t tweenCount = m_activeTweens.size();
    // Walks by index and passes the entry by value, because callbacks may append to the list and
    // move its storage.
    for (std::size_t k = 0; k < tweenCount; ++k) StepTween(m_activeTweens[k], scaledSeconds, realSeconds);
    const std::size_t sequenceCount = m_activeSequences.size();
    for (std::size_t k = 0; k < sequenceCount; ++k)
        StepSequence(m_activeSequences[k], scaledSeconds, realSeconds);
    EndBusy();
    // Ended entries are removed once the walk is over and no outer step is still using the lists.
    if (m_busy == 0) Compact();
}

}  // namespace engine
