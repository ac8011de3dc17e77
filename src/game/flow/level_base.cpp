#include "game/flow/level_base.h"

#include "engine/data/event_log.h"
#include "engine/tween/tween.h"
#include "game/core/object_pool.h"

void LevelBase::OnDisabled() {
    ObjectPool::TakeBackAllPooledObjects();
}

void LevelBase::CompleteLevel(bool state, float delay) {
    // A level has one result: a second end would reopen the result screen and pay again.
    if (_result) return;
    _result = state;
    // The timer holds only the outcome, so it fires even after this level is gone.
    engine::Tween::DelayedCall(GetWorld(), delay, [state] {
        engine::EventLog::Write("level_completed", {{"success", state}});
        LevelCompleted.Raise(state);
    });
}
