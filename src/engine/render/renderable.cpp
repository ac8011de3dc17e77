#include "engine/render/renderable.h"

#include <algorithm>

namespace engine {
namespace {

std::vector<Renderable*>& Registry() {
    static std::vector<Renderable*> list;
    return list;
}

}  // namespace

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
