// A handle to one running tween or delayed call: configures it in a fluent sentence right after it is
// started, and later asks about it or kills it. Safe to keep and use after the tween has ended, or
// after its world has gone (it then reads as inactive and every call does nothing).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/tween/ease.h"

namespace engine {

class Component;
class SceneObject;
class TweenLibrary;

enum class LoopType {
    Restart,  // every loop runs from the start value to the end value
    Yoyo,     // odd loops run back from the end value to the start value
};

enum class RotateMode {
    Shortest,  // the smallest turn between the two orientations
    FullWay,   // every Euler angle runs from its start to its end value, so 0 -> 360 turns once
};

class TweenHandle {
public:
    TweenHandle() = default;  // refers to nothing; reads as inactive

    TweenHandle& SetEase(Ease ease);                                      // replaces the library default
    TweenHandle& SetLoops(int count, LoopType type = LoopType::Restart);  // count -1 loops forever
    TweenHandle& SetDelay(float delaySeconds);                            // waits before the first step
    TweenHandle& SetRealTime(bool realTime = true);       // counts unscaled time (runs at time scale 0)
    TweenHandle& OnStep(std::function<void()> callback);  // after every update that moved the value
    TweenHandle& OnDone(std::function<void()> callback);  // once, when the last loop ends (or Kill(true))
    // Ties a tween on getter/setter to an object: it dies with it and KillTweensOf finds it.
    TweenHandle& LinkTo(const Component& component);
    TweenHandle& LinkTo(const SceneObject& object);
    TweenHandle& Pause();  // stops advancing until Play
    TweenHandle& Play();   // resumes a paused tween

    // Ends the tween now; complete = true first jumps it to its end and runs OnDone. Inside a sequence
    // it kills the whole sequence.
    void Kill(bool complete = false);
    bool IsActive() const;                              // started, not yet finished or killed, target alive
    bool IsPlaying() const;                             // active and not paused
    bool IsValid() const { return m_generation != 0; }  // ever referred to a tween

    bool operator==(const TweenHandle& other) const {
        return m_owner == other.m_owner && m_index == other.m_index && m_generation == other.m_generation &&
               m_sequence == other.m_sequence;
    }

protected:
    friend class TweenLibrary;
    TweenHandle(TweenLibrary* owner, std::weak_ptr<TweenLibrary> library, std::uint32_t index,
                std::uint32_t generation, bool sequence)
        : m_owner(owner),
          m_library(std::move(library)),
          m_index(index),
          m_generation(generation),
          m_sequence(sequence) {}
    TweenLibrary* Library() const;  // the library of the tween while its world lives, else nullptr

    TweenLibrary* m_owner = nullptr;        // which world's library the slot numbers refer to
    std::weak_ptr<TweenLibrary> m_library;  // expires with the world
    std::uint32_t m_index = 0;
    std::uint32_t m_generation = 0;  // 0: refers to nothing
    bool m_sequence = false;
};

}  // namespace engine
