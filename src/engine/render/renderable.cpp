#include "engine/render/renderable.h"

#include <algorithm>

namespace engine {
namespace {

std::vector<Renderable*>& Registry() {
    static std::vector<Renderable*> list;
    return list;
}

}  // namespace

// A component freed without OnDisabled (a discarded batch) must not stay listed.
Renderable::~Renderable() {
    std::erase(Registry(), this);
}

const std::vector<Renderable*>& Renderable::AllEnabled() {
    return Registry();
}

void Renderable::OnEnabled() {
    Registry().push_back(this);
}

void Renderable::OnDisabled() {
    std::erase(Registry(), this);
}

}  // namespace engine
