#pragma once
// Picks, for one mesh, the blob-shadow casters whose shadow can reach it, so the lit shaders
// loop only over shadows that can darken the pixels they are drawing.
#include <glm/glm.hpp>
#include <vector>

namespace engine {

class BlobShadows {
public:
    // Whether the shadow of `caster` (centre xyz, radius w) can touch the sphere at `center`
    // with `radius`, for sunlight travelling along the unit `lightDir`. It errs on the side
    // of true: it follows the reach the lighting shader gives a shadow (from half a radius
    // to sixteen radii behind the caster, 1.2 radii wide) with no softness left out.
    static bool CanReach(const glm::vec4& caster, const glm::vec3& lightDir, const glm::vec3& center,
                         float radius);

    // The casters (in their order) that can reach the sphere, written into `out`.
    static void Select(const std::vector<glm::vec4>& casters, const glm::vec3& lightDir,
                       const glm::vec3& center, float radius, std::vector<glm::vec4>& out);
};

}  // namespace engine
