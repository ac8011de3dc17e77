/*
 * Holds one process-wide set of look values that the renderer reads through Current(), and lets a
 * component overwrite the whole set at the moment it is enabled.
 */
#include "engine/render/render_settings.h"

namespace engine {

void RenderSettings::Describe(Describer<RenderSettings>& d) {
    d.Field("ambientSky", &RenderSettings::m_ambientSky)
        .Field("ambientGround", &RenderSettings::m_ambientGround)
        .Field("fog", &RenderSettings::m_fog)
        .Field("fogColor", &RenderSettings::m_fogColor)
        .Field("fogStart", &RenderSettings::m_fogStart)
        .Field("fogEnd", &RenderSettings::m_fogEnd)
        .Field("skyMaterial", &RenderSettings::m_skyMaterial)
        .Field("skyTop", &RenderSettings::m_skyTop)
        .Field("skyHorizon", &RenderSettings::m_skyHorizon)
        .Field("skyBottom", &RenderSettings::m_skyBottom);
}

RenderSettingsValues& RenderSettings::Current() {
    static RenderSettingsValues values;
    return values;
}

void RenderSettings::Reset() {
    // Assigning a fresh value also drops the reference to the sky material, which brings the
    // gradient back.
    Current() = RenderSettingsValues{};
}

void RenderSettings::SetFogRange(float startDistance, float endDistance) {
    Current().fogStart = startDistance;
    Current().fogEnd = endDistance;
}

void RenderSettings::SetAmbient(const Color& sky, const Color& ground) {
    Current().ambientSky = sky;
    Current().ambientGround = ground;
}

void RenderSettings::OnEnabled() {
    // The list follows the declaration order of RenderSettingsValues; swapping two neighbouring
    // colours would still compile. This is a one-time copy, so the component enabled last wins.
    Current() = {m_ambientSky, m_ambientGround, m_fog,    m_fogColor,   m_fogStart,
                 m_fogEnd,     m_skyMaterial,   m_skyTop, m_skyHorizon, m_skyBottom};
}

}  // namespace engine
