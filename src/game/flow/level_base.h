#pragma once
// The root component of every level template. It announces the end of a level to
// whoever listens (one static event for all levels), decides that level's result once,
// and hands the pooled objects back when the level goes away.
#include <optional>

#include "engine/core/component.h"
#include "engine/core/event.h"

class LevelBase : public engine::Component {
public:
    static inline engine::Event<bool> LevelCompleted;  // true: won, false: lost

    // Raises LevelCompleted(state) `delay` real seconds from now (time scale ignored), at
    // the tweens' update, never inside this call; it fires even if the level is gone by then.
    // Only the first call on a level counts: it decides the result, and every later call
    // (a second finish, the debug panel during the result screen) logs, raises and pays nothing.
    void CompleteLevel(bool state, float delay = 0.0f);

    bool HasResult() const { return _result.has_value(); }  // CompleteLevel has been called
    // The result the first CompleteLevel decided; nullopt while the level is still being played.
    std::optional<bool> Result() const { return _result; }
    bool IsLost() const { return _result == false; }

protected:
    // Every pooled copy goes back to the pool: copies in flight must not outlive their level.
    void OnDisabled() override;

private:
    std::optional<bool> _result;
};
