/*
 * Copies a renderer mesh into collision data, checks such data, and interpolates texture
 * coordinates over a triangle. TextureCoordAt indexes positions and uvs without checking the
 * indices, so it relies on data for which Problem returns nothing.
 */
#include "engine/physics/collision_mesh.h"

#include <algorithm>
#include <string>

#include "engine/render/mesh.h"

namespace engine {

std::optional<std::string> CollisionMesh::Problem() const {
    if (indices.empty() || indices.size() % 3 != 0)
        return "the triangle list must hold a multiple of 3 indices";
    if (!uvs.empty() && uvs.size() != positions.size())
        return "there must be one texture coordinate per position";
    for (std::uint32_t i : indices) {
        // The index is unsigned, so the upper bound is the one test needed: with 4 positions, 3
        // passes and 4 is refused.
        if (i >= positions.size()) return "index " + std::to_string(i) + " is past the last position";
    }
    return std::nullopt;
}

std::shared_ptr<const CollisionMesh> CollisionMesh::FromMesh(const Mesh& mesh) {
    auto out = std::make_shared<CollisionMesh>();
    // The result has its own vectors, so later changes to the renderer mesh do not reach it.
    out->positions = mesh.Positions();
    out->uvs = mesh.Uvs();
    out->indices = mesh.Indices();
    return out;
}

glm::vec3 Barycentric(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const glm::vec3 v0 = b - a;
    const glm::vec3 v1 = c - a;
    const glm::vec3 v2 = p - a;
    const float d00 = glm::dot(v0, v0);
    const float d01 = glm::dot(v0, v1);
    const float d11 = glm::dot(v1, v1);
    const float d20 = glm::dot(v2, v0);
    const float d21 = glm::dot(v2, v1);
    // Zero when the corners lie on one line or coincide. For a = (0,0,0), b = (1,0,0), c = (0,1,0)
    // and p = (0.25, 0.5, 3) it is 1, v is 0.25 and w is 0.5, giving weights (0.25, 0.25, 0.5);
    // the height of 3 drops out.
    const float denom = d00 * d11 - d01 * d01;
    if (denom == 0.0f) return {1.0f, 0.0f, 0.0f};  // degenerate triangle: the first corner
    const float v = (d11 * d20 - d01 * d21) / denom;
    const float w = (d00 * d21 - d01 * d20) / denom;
    return {1.0f - v - w, v, w};
}

glm::vec2 CollisionMesh::TextureCoordAt(std::size_t triangle, const glm::vec3& localPoint) const {
    if (uvs.empty() || triangle >= TriangleCount()) return glm::vec2(0.0f);
    const std::uint32_t i0 = indices[triangle * 3];
    const std::uint32_t i1 = indices[triangle * 3 + 1];
    const std::uint32_t i2 = indices[triangle * 3 + 2];
    glm::vec3 w = Barycentric(localPoint, positions[i0], positions[i1], positions[i2]);
    // A hit on an edge can land a hair outside the triangle; keep the weights on it.
    w = glm::max(w, glm::vec3(0.0f));
    // Cutting off negatives can push the sum above 1, so the weights are scaled back: (-0.1, 0.6,
    // 0.5) becomes (0, 0.6, 0.5) with sum 1.1, then about (0, 0.545, 0.455).
    const float sum = w.x + w.y + w.z;
    w = sum > 0.0f ? w / sum : glm::vec3(1.0f, 0.0f, 0.0f);
    return uvs[i0] * w.x + uvs[i1] * w.y + uvs[i2] * w.z;
}

}  // namespace engine
