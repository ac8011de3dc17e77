/*
 * Collects the renderers anew at each enable and pushes the clock right away, then repeats the
 * push over that same list every frame.
 */
#include "game/showcase/material_clock.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/render/renderable.h"

void MaterialClock::OnEnabled() {
    _renderers.clear();
    const std::vector<engine::Renderable*> found = _includeChildren
                                                       ? Object().FindAllInChildren<engine::Renderable>()
                                                       : Object().GetAll<engine::Renderable>();
    for (engine::Renderable* renderer : found) _renderers.emplace_back(renderer);
    PushClock();
}

void MaterialClock::OnFrame() {
    PushClock();
}

void MaterialClock::PushClock() {
    // The remainder is taken in double before narrowing to float, so a long session loses no
    // precision: 500 seconds gives 20.
    _clockSeconds = static_cast<float>(std::fmod(engine::Time::GameSeconds(), kWrapSeconds));
    for (const engine::Ref<engine::Renderable>& renderer : _renderers) {
        // An empty reference or a renderer without a material is passed over, and the others still
        // get the time.
        if (!renderer) continue;
        if (const auto& material = renderer->GetMaterial()) material->SetFloat(kTimeProperty, _clockSeconds);
    }
}
