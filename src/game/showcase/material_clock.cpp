#include "game/showcase/material_clock.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/renderable.h"

void MaterialClock::OnEnabled() {
    PushClock();
}

void MaterialClock::OnFrame() {
    PushClock();
}

void MaterialClock::PushClock() {
    _clockSeconds = static_cast<float>(std::fmod(engine::Time::GameSeconds(), kWrapSeconds));
    std::vector<engine::Renderable*> renderers = _includeChildren
                                                     ? Object().FindAllInChildren<engine::Renderable>()
                                                     : Object().GetAll<engine::Renderable>();
    for (engine::Renderable* renderer : renderers) {
        if (const auto& material = renderer->GetMaterial()) material->SetFloat(kTimeProperty, _clockSeconds);
    }
}
