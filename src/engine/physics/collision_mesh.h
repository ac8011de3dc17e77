#pragma once
// Triangle data of a mesh or terrain collider: positions in the object's local space,
// the texture coordinate of each vertex, and three indices per triangle. Ray hits on
// such a collider report the texture coordinate interpolated across the hit triangle.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Mesh;

struct CollisionMesh {
    // The triangles of a renderer mesh (procedural plane, heightfield, ...), uvs included.
    static std::shared_ptr<const CollisionMesh> FromMesh(const Mesh& mesh);

    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;  // empty, or one per position
    std::vector<std::uint32_t> indices;

    std::size_t TriangleCount() const { return indices.size() / 3; }
    // Empty when the data is usable; otherwise what is wrong with it, for error messages.
    std::optional<std::string> Problem() const;
    // Texture coordinate at a local point on triangle `triangle` (barycentric weights,
    // clamped onto the triangle); (0, 0) when the mesh has no texture coordinates.
    glm::vec2 TextureCoordAt(std::size_t triangle, const glm::vec3& localPoint) const;
};

// Barycentric weights of `p` projected onto triangle (a, b, c); they sum to 1.
glm::vec3 Barycentric(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);

}  // namespace engine
