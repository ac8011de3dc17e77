/*
 * Turns a relative wait into a deadline on the current world's clock, stored in the routine's
 * promise for the scheduler to compare: 2 s awaited at 5.0 gives 7.0.
 */
#include "engine/core/routine.h"

#include <cassert>

#include "engine/core/world.h"

namespace engine {

void WaitSeconds::await_suspend(Routine::Handle h) const {
    World* world = World::Current();
    assert(world && "WaitSeconds outside a world");
    h.promise().wait = {RoutineWait::Kind::GameSeconds, world->GetClock().GameSeconds() + seconds};
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const {
    World* world = World::Current();
    assert(world && "WaitRealSeconds outside a world");
    h.promise().wait = {RoutineWait::Kind::RealSeconds, world->GetClock().RealSeconds() + seconds};
}

}  // namespace engine
