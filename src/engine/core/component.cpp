/*
 * Forwards a component's requests through its object to the world, which runs the routines and is
 * told of enable changes.
 */
#include "engine/core/component.h"

#include "engine/core/world.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return m_object->GetTransform(); }

World& Component::GetWorld() const { return m_object->GetWorld(); }

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // Before attachment there is no world to tell, so only the flag changes.
    if (m_object) m_object->GetWorld().RefreshComponentState(*this);
}

bool Component::IsActiveAndEnabled() const {
    // A component awaiting destruction counts as inactive even while its flag is still set.
    return m_enabled && m_object && m_object->IsActiveInHierarchy() && !m_destroyPending;
}

RoutineId Component::StartRoutine(Routine routine) { return GetWorld().StartRoutine(*this, std::move(routine)); }

void Component::StopRoutine(RoutineId id) { GetWorld().StopRoutine(id); }

void Component::StopAllRoutines() { GetWorld().StopRoutinesOf(*this); }

}  // namespace engine
