#pragma once
// Triangle geometry with normals and texture coordinates, kept on the CPU (physics
// builds triangle colliders from it) and uploaded to the GPU on the first draw.
// Responsible for: the procedural shapes (plane, box, sphere, capsule, cylinder, cone,
// heightfield), bounds, and the vertex arrays the renderer draws.
//
// Every shape is centred on its origin except the plane and the heightfield, which lie
// in the XZ plane at y = 0 (heights rise along +Y). Triangles are wound so that
// cross(b - a, c - a) points out of the surface.
#include <epoxy/gl.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <vector>

namespace engine {

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Extents() const { return (max - min) * 0.5f; }
};

class Mesh {
public:
    // Takes the arrays as they are; normals and uvs must match positions in length and
    // indices must be in range (throws std::invalid_argument otherwise).
    Mesh(std::vector<glm::vec3> positions, std::vector<glm::vec3> normals, std::vector<glm::vec2> uvs,
         std::vector<std::uint32_t> indices);
    ~Mesh();  // frees the GPU copy if its context still lives
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // A size.x × size.y rectangle in XZ facing +Y, with `subdivisions` cells per side
    // (at least 1); u grows with x and v with z.
    static std::shared_ptr<Mesh> Plane(glm::vec2 size, int subdivisions = 1);
    static std::shared_ptr<Mesh> Box(glm::vec3 size);  // 24 vertices, one flat face each side
    // segments around Y (at least 3), rings from pole to pole (at least 2).
    static std::shared_ptr<Mesh> Sphere(float radius, int segments = 32, int rings = 16);
    // Total height (at least 2 × radius) along Y, hemispherical ends.
    static std::shared_ptr<Mesh> Capsule(float radius, float height, int segments = 24);
    // Along Y, centred, with flat caps.
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 24);
    static std::shared_ptr<Mesh> Cone(float radius, float height, int segments = 24);  // apex at +height/2
    // resolution × resolution samples (row z, then column x) of heights over size.x × size.y.
    static std::shared_ptr<Mesh> Heightfield(glm::vec2 size, int resolution, std::span<const float> heights);

    // The CPU copy, in the mesh's own space: one normal and uv per position, three indices a triangle.
    const std::vector<glm::vec3>& Positions() const { return m_positions; }
    const std::vector<glm::vec3>& Normals() const { return m_normals; }
    const std::vector<glm::vec2>& Uvs() const { return m_uvs; }
    const std::vector<std::uint32_t>& Indices() const { return m_indices; }
    std::size_t TriangleCount() const { return m_indices.size() / 3; }
    const Bounds& GetBounds() const { return m_bounds; }

    void Draw() const;  // binds the vertex array (uploading it if needed) and draws every triangle
    // Draws `count` copies in one call, each placed by its kInstanceFloats floats in `instances`
    // (model matrix columns, then normal matrix columns; see MeshVertex.glsl), bound as an array
    // buffer. Plain Draw calls read those slots from the current vertex attribute values instead.
    void DrawInstanced(GLuint instances, int count) const;

    static constexpr GLuint kModelSlot = 4;         // four columns, slots 4..7
    static constexpr GLuint kNormalMatrixSlot = 8;  // three columns, slots 8..10
    static constexpr int kInstanceFloats = 16 + 9;

private:
    void Upload() const;

    std::vector<glm::vec3> m_positions;
    std::vector<glm::vec3> m_normals;
    std::vector<glm::vec2> m_uvs;
    std::vector<std::uint32_t> m_indices;
    Bounds m_bounds;
    mutable GLuint m_vao = 0;
    mutable GLuint m_buffers[2] = {0, 0};
    mutable std::uint64_t m_generation = 0;
};

}  // namespace engine
