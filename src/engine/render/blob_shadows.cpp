#include "engine/render/blob_shadows.h"

#include <algorithm>

namespace engine {
namespace {

// Past these the shader's smoothsteps give exactly no shade (see BlobShadow in Lighting.glsl).
constexpr float kNearAlong = 0.5f;
constexpr float kFarAlong = 16.0f;
constexpr float kWidth = 1.2f;

}  // namespace

bool BlobShadows::CanReach(const glm::vec4& caster, const glm::vec3& lightDir, const glm::vec3& center,
                           float radius) {
    const float r = caster.w;
    if (!(r > 0.0f)) return false;  // a shadow of no size darkens nothing
    const glm::vec3 c(caster);
    // Shaded points lie in a capsule-like cylinder along the light from just past the caster.
    const glm::vec3 a = c + lightDir * (kNearAlong * r);
    const glm::vec3 b = c + lightDir * (kFarAlong * r);
    const glm::vec3 ab = b - a;
    const float t = std::clamp(glm::dot(center - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    const glm::vec3 nearest = a + ab * t;
    const float reach = radius + kWidth * r;
    const glm::vec3 d = center - nearest;
    return glm::dot(d, d) <= reach * reach;
}

void BlobShadows::Select(const std::vector<glm::vec4>& casters, const glm::vec3& lightDir,
                         const glm::vec3& center, float radius, std::vector<glm::vec4>& out) {
    out.clear();
    for (const glm::vec4& caster : casters) {
        if (CanReach(caster, lightDir, center, radius)) out.push_back(caster);
    }
}

}  // namespace engine
