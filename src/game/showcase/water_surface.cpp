#include "game/showcase/water_surface.h"

#include <cmath>

#include "engine/core/time.h"

void WaterSurface::OnEnabled() {
    PushClock();
}

void WaterSurface::OnFrame() {
    // Every wave of the Water shader runs at a multiple of 0.1 radians a second, so after 20 pi
    // seconds all of them are back in phase: wrapping there is seamless and keeps floats small.
    constexpr float kWrapSeconds = 20.0f * 3.14159265f;
    _waveSeconds = std::fmod(_waveSeconds + engine::Time::DeltaSeconds() * _waveSpeed, kWrapSeconds);
    PushClock();
}

void WaterSurface::PushClock() const {
    engine::Renderable* renderer = Renderer();
    if (!renderer || !renderer->GetMaterial()) return;
    renderer->GetMaterial()->SetFloat(kTimeProperty, _waveSeconds);
}
