#pragma once
// The scene-wide look: ambient light (sky and ground colours of a hemisphere), linear
// fog, and the sky (a sky material, or a three-colour gradient when there is none).
// The values are global; a RenderSettings component in a scene applies its fields when
// it is enabled, and code (the showcase looks) changes them at run time.
#include <memory>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/data/type_description.h"
#include "engine/render/material.h"

namespace engine {

struct RenderSettingsValues {
    Color ambientSky{0.62f, 0.7f, 0.82f, 1.0f};
    Color ambientGround{0.36f, 0.34f, 0.36f, 1.0f};
    bool fog = true;
    Color fogColor{0.78f, 0.86f, 0.94f, 1.0f};
    float fogStart = 40.0f;
    float fogEnd = 180.0f;
    std::shared_ptr<Material> skyMaterial;  // null: the gradient below
    Color skyTop{0.32f, 0.55f, 0.88f, 1.0f};
    Color skyHorizon{0.82f, 0.9f, 0.97f, 1.0f};
    Color skyBottom{0.9f, 0.93f, 0.97f, 1.0f};
};

class RenderSettings : public Component {
public:
    static void Describe(Describer<RenderSettings>& d);  // the fields of RenderSettingsValues, same names

    static RenderSettingsValues& Current();  // the values the renderer uses
    static void Reset();                     // back to the defaults above

    // Shortcuts to Current(): the sky material (null: gradient), fog switch, colour and range, ambient.
    static const std::shared_ptr<Material>& SkyMaterial() { return Current().skyMaterial; }
    static void SetSkyMaterial(std::shared_ptr<Material> material) {
        Current().skyMaterial = std::move(material);
    }
    static bool FogEnabled() { return Current().fog; }
    static void SetFogEnabled(bool on) { Current().fog = on; }
    static const Color& FogColor() { return Current().fogColor; }
    static void SetFogColor(const Color& color) { Current().fogColor = color; }
    static void SetFogRange(float startDistance, float endDistance);
    static void SetAmbient(const Color& sky, const Color& ground);

protected:
    void OnEnabled() override;  // copies this component's fields into the global values

private:
    Color m_ambientSky = RenderSettingsValues{}.ambientSky;
    Color m_ambientGround = RenderSettingsValues{}.ambientGround;
    bool m_fog = RenderSettingsValues{}.fog;
    Color m_fogColor = RenderSettingsValues{}.fogColor;
    float m_fogStart = RenderSettingsValues{}.fogStart;
    float m_fogEnd = RenderSettingsValues{}.fogEnd;
    std::shared_ptr<Material> m_skyMaterial;
    Color m_skyTop = RenderSettingsValues{}.skyTop;
    Color m_skyHorizon = RenderSettingsValues{}.skyHorizon;
    Color m_skyBottom = RenderSettingsValues{}.skyBottom;
};

}  // namespace engine
