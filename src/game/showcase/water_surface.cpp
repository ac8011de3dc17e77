#include "game/showcase/water_surface.h"

#include <cmath>

#include "engine/core/time.h"

void WaterSurface::OnEnabled() {
    PushClock();
}

void WaterSurface::OnFrame() {
    // Wrapped so that float precision of the shader's sines holds over a long session.
    constexpr float kWrapSeconds = 3600.0f;
    _waveSeconds = std::fmod(_waveSeconds + engine::Time::DeltaSeconds() * _waveSpeed, kWrapSeconds);
    PushClock();
}

void WaterSurface::PushClock() const {
    engine::Renderable* renderer = Renderer();
    if (!renderer || !renderer->GetMaterial()) return;
    renderer->GetMaterial()->SetFloat(kTimeProperty, _waveSeconds);
}
