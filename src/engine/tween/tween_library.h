// The tween engine behind Tween and the handles: owns every tween and sequence record of one world,
// steps them once per frame and recycles them. Each world has its own (Of(world)), made on first use.
// Responsible for: slot storage with generation-checked handles, preallocated capacity, the update
// order (tweens, then sequences, each in start order), sequence timelines and loops, and kills that are
// safe from inside callbacks.
//
// Update rules: something started during an update (or outside one) is first stepped by the next update,
// so a zero-duration tween completes there and never inside the call that started it. A tween killed
// during an update is not stepped again; its slot is reused only after the update.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/tween/ease.h"
#include "engine/tween/sequence_handle.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/tween_record.h"

namespace engine {

class World;

class TweenLibrary : public std::enable_shared_from_this<TweenLibrary> {
public:
    static constexpr std::size_t kStartTweens = 400;  // preallocated in every world's library
    static constexpr std::size_t kStartSequences = 100;

    // Made by the world (World::Service): preallocates the start-up capacity and steps itself in the
    // world's FrameStage::Tweens by the world clock's scaled and real deltas.
    explicit TweenLibrary(World& world);
    TweenLibrary(const TweenLibrary&) = delete;
    TweenLibrary& operator=(const TweenLibrary&) = delete;
    static TweenLibrary& Of(World& world);  // the world's library, made on first use

    // Preallocates records so that running within these counts allocates nothing; beyond them it grows.
    void SetCapacity(std::size_t tweens, std::size_t sequences);
    std::size_t TweenCapacity() const { return m_tweens.size(); }
    std::size_t SequenceCapacity() const { return m_sequences.size(); }
    void SetDefaultEase(Ease ease) { m_defaultEase = ease; }  // for tweens started from now on
    Ease DefaultEase() const { return m_defaultEase; }

    // Steps every tween by the scaled or the real delta, by its own setting; then every sequence.
    void Update(float scaledSeconds, float realSeconds);

    // Starts a tween record (stepped from the next update); `record` points at it until it ends.
    TweenHandle StartTween(const TweenOps* ops, float durationSeconds, TweenRecord*& record);
    SequenceHandle StartSequence();

    TweenRecord* Find(const TweenHandle& handle);  // the running tween, or nullptr
    SequenceRecord* FindSequence(const TweenHandle& handle);
    bool IsActive(const TweenHandle& handle);
    bool IsPlaying(const TweenHandle& handle);
    void SetPaused(const TweenHandle& handle, bool paused);
    void Kill(const TweenHandle& handle, bool complete);
    int KillTweensOf(const void* key, bool complete);                  // returns how many were killed
    int KillTweensOfObject(const SceneObject& object, bool complete);  // transform and components alike
    void KillAll();  // silently, no callbacks; for scene teardown and tests
    void Link(const TweenHandle& handle, const void* key, const SceneObject* object,
              std::shared_ptr<bool> alive);

    // Sequence building; false (and an assertion in debug builds) when the request cannot be honoured.
    bool AddToSequence(const SequenceHandle& sequence, Placement placement, const TweenHandle& tween,
                       double atSeconds, std::function<void()> callback);
    double SequenceDuration(const TweenHandle& handle);
    void TweenChanged(TweenRecord& tween);  // a nested tween's timing changed: lay its sequence out again

    std::size_t RunningTweenCount() const;  // standalone and nested tweens, delayed calls included
    std::size_t RunningSequenceCount() const;

private:
    struct ActiveEntry {
        std::uint32_t index;
        std::uint32_t generation;
    };
    struct Playhead {
        double progress;  // 0..1 within the loop, already turned round for yoyo loops
        bool complete;
    };

    static Playhead Locate(double seconds, double durationSeconds, int loops, LoopType type);
    static std::uint32_t NextGeneration(std::uint32_t generation);

    void StepTween(ActiveEntry entry, float scaledSeconds, float realSeconds);
    void AdvanceTween(std::uint32_t index, double seconds);
    void CompleteTween(std::uint32_t index);
    void ApplyProgress(TweenRecord& tween, double progress);
    void ReleaseTween(std::uint32_t index);
    void RecycleTween(std::uint32_t index);

    void StepSequence(ActiveEntry entry, float scaledSeconds, float realSeconds);
    void AdvanceSequence(std::uint32_t index, double seconds);
    bool MoveSequenceTo(std::uint32_t index, double position);  // false once the sequence has ended
    void StartSequenceLoop(std::uint32_t index);
    void StepNested(std::uint32_t tween, double localSeconds, bool forward);
    void LayOut(SequenceRecord& sequence);
    bool IsAnyTargetGone(const SequenceRecord& sequence) const;
    void CompleteSequence(std::uint32_t index);
    void FinishSequence(std::uint32_t index);  // releases it, then runs OnDone
    void ReleaseSequence(std::uint32_t index);
    void RecycleSequence(std::uint32_t index);

    bool IsCurrent(const SequenceRecord& sequence, std::uint32_t generation) const {
        return sequence.generation == generation && sequence.state == SlotState::Running;
    }
    int KillMatching(const std::function<bool(const void*, const SceneObject*)>& matches, bool complete);
    TweenHandle HandleOf(std::uint32_t index, std::uint32_t generation, bool sequence) {
        return TweenHandle(this, weak_from_this(), index, generation, sequence);
    }
    // For lists inside the library: the same slot, without a share in the library's lifetime.
    TweenHandle SlotOf(std::uint32_t index, std::uint32_t generation, bool sequence) {
        return TweenHandle(this, {}, index, generation, sequence);
    }
    void PushActive(std::vector<ActiveEntry>& list, ActiveEntry entry);
    void Compact();
    void EndBusy();  // leaves a callback section; recycles what ended once nothing is running

    std::deque<TweenRecord> m_tweens;  // a deque keeps records in place while callbacks start more
    std::vector<std::uint32_t> m_freeTweens;
    std::vector<ActiveEntry> m_activeTweens;
    std::vector<std::uint32_t> m_endedTweens;
    std::deque<SequenceRecord> m_sequences;
    std::vector<std::uint32_t> m_freeSequences;
    std::vector<ActiveEntry> m_activeSequences;
    std::vector<std::uint32_t> m_endedSequences;
    std::vector<std::pair<std::uint64_t, TweenHandle>> m_killList;  // reused by every kill by target
    std::uint64_t m_startCount = 0;
    Ease m_defaultEase = Ease::OutQuad;
    int m_busy = 0;  // > 0 while an update or a callback runs: slots are not reused then
};

}  // namespace engine
