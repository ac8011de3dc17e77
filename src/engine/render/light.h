#pragma once
// The scene's directional light (sun): its colour and intensity; it shines along the
// forward axis of its transform.
#include <glm/glm.hpp>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/data/type_description.h"

namespace engine {

class Light : public Component {
public:
    ~Light() override;
    static void Describe(Describer<Light>& d);  // fields: color, intensity, shadowStrength
    static Light* Main();                       // the most recently enabled light, or nullptr

    // Sunlight reaching the scene is colour × intensity.
    const Color& GetColor() const { return m_color; }
    void SetColor(const Color& color) { m_color = color; }
    float Intensity() const { return m_intensity; }
    void SetIntensity(float intensity) { m_intensity = intensity; }
    float ShadowStrength() const { return m_shadowStrength; }  // darkness of blob shadows, 0..1
    glm::vec3 Direction() const;                               // the way the light travels (unit)

protected:
    void OnEnabled() override;
    void OnDisabled() override;

private:
    Color m_color{1.0f, 0.97f, 0.9f, 1.0f};
    float m_intensity = 1.0f;
    float m_shadowStrength = 0.55f;
};

}  // namespace engine
