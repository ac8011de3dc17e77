#pragma once
// The root component of every level template. It announces the end of a level to
// whoever listens (one static event for all levels), and hands the pooled objects
// back when the level goes away.
#include "engine/core/component.h"
#include "engine/core/event.h"

class LevelBase : public engine::Component {
public:
    static inline engine::Event<bool> LevelCompleted;  // true: won, false: lost

    // Raises LevelCompleted(state) `delay` real seconds from now (time scale ignored), at
    // the tweens' update, never inside this call; it fires even if the level is gone by then.
    // Every call raises once more: guarding against a second end is the caller's business.
    void CompleteLevel(bool state, float delay = 0.0f);

protected:
    // Every pooled copy goes back to the pool: copies in flight must not outlive their level.
    void OnDisabled() override;
};
