#include "engine/render/renderable.h"

#include "engine/core/enabled_list.h"

namespace engine {

// A component freed without OnDisabled (a discarded batch) must not stay listed.
Renderable::~Renderable() {
    EnabledList<Renderable>::Remove(*this);
}

const std::vector<Renderable*>& Renderable::EnabledIn(const World& world) {
    return EnabledList<Renderable>::In(world);
}

void Renderable::OnEnabled() {
    EnabledList<Renderable>::Add(*this);
}

void Renderable::OnDisabled() {
    EnabledList<Renderable>::Remove(*this);
}

}  // namespace engine
