/*
 * Keeps the enabled lights in one shared list in the order they were enabled, so disabling the
 * main light hands the role back to the one before it.
 */
#include "engine/render/light.h"

#include <algorithm>
#include <vector>

#include "engine/core/transform.h"

namespace engine {
namespace {

std::vector<Light*>& EnabledLights() {
    static std::vector<Light*> lights;
    return lights;
}

}  // namespace

void Light::Describe(Describer<Light>& d) {
    d.Field("color", &Light::m_color)
        .Field("intensity", &Light::m_intensity)
        .Field("shadowStrength", &Light::m_shadowStrength);
}

// Erased here as well, so Main can't return a destroyed light; erasing an absent one does nothing.
Light::~Light() {
    std::erase(EnabledLights(), this);
}

Light* Light::Main() {
    return EnabledLights().empty() ? nullptr : EnabledLights().back();
}

glm::vec3 Light::Direction() const {
    return glm::normalize(GetTransform().Forward());
}

void Light::OnEnabled() {
    EnabledLights().push_back(this);
}

void Light::OnDisabled() {
    std::erase(EnabledLights(), this);
}

}  // namespace engine
