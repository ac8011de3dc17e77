#pragma once
// A sheet of animated water: drives the wave clock of the material on its object's
// renderer (a large subdivided plane drawn with the Water shader), so any material a
// look puts on it moves. The showcase shows and hides its object and swaps the material.
#include "engine/data/type_description.h"
#include "engine/render/renderable.h"

class WaterSurface : public engine::Component {
public:
    static void Describe(engine::Describer<WaterSurface>& d) {
        d.Field("_waveSpeed", &WaterSurface::_waveSpeed);
    }

    // The renderer on this object whose material a look replaces; nullptr when it has none.
    engine::Renderable* Renderer() const { return Object().Get<engine::Renderable>(); }
    float WaveSeconds() const { return _waveSeconds; }  // the wave clock handed to the shader

    static constexpr const char* kTimeProperty = "_WaterTime";  // the shader's wave clock uniform

protected:
    void OnEnabled() override;  // the current material gets the clock at once, before a draw
    void OnFrame() override;    // advances the clock by game time (frozen at time scale 0)

private:
    void PushClock() const;

    float _waveSpeed = 1.0f;  // how fast the waves run, set in the scene
    float _waveSeconds = 0.0f;
};
