/*
 * Generates simple shapes on the CPU and draws them with OpenGL. The shape functions fill a
 * Builder, whose Finish fixes the winding and passes the arrays to the Mesh constructor, which
 * checks them and computes the bounds. No GL call is made until the first Draw or DrawInstanced,
 * when Upload creates the buffers; meshes can therefore be built without a context. The context
 * generation stored at upload decides whether those buffers are reused, made again or deleted.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <stdexcept>

#include "engine/render/gl_context.h"

namespace engine {
namespace {

// Collects vertices and triangles; Finish() orients every triangle along its normals.
struct Builder {
    // The first three arrays run in parallel: entry i of each describes vertex i, so vertices
    // should be added only through Add.
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<std::uint32_t> indices;

    std::uint32_t Add(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<std::uint32_t>(positions.size() - 1);
    }
    // Corners go round the edge in order, and the quad is split along a–c. Either direction will
    // do, as Finish corrects the winding.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        indices.insert(indices.end(), {a, b, c, a, c, d});
    }
    // A grid of (columns+1) × (rows+1) vertices starting at `first`, row-major.
    void Grid(std::uint32_t first, int columns, int rows) {
        // With 2 columns the stride is 3, so the first cell of a grid starting at 0 is Quad(0, 1,
        // 4, 3).
        const std::uint32_t stride = static_cast<std::uint32_t>(columns + 1);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const std::uint32_t i =
                    first + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(c);
                Quad(i, i + 1, i + stride + 1, i + stride);
            }
        }
    }
    // A flat disc cap at height y facing `normalY` (+1 up, -1 down).
    void Disc(float radius, float y, float normalY, int segments) {
        const std::uint32_t center = Add({0, y, 0}, {0, normalY, 0}, {0.5f, 0.5f});
        // The rim has one vertex more than it has segments; the last repeats the first position,
        // so k + 1 stays valid for the closing triangle.
        for (int i = 0; i <= segments; ++i) {
            const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
            const glm::vec2 dir(std::cos(a), std::sin(a));
            Add({dir.x * radius, y, dir.y * radius}, {0, normalY, 0}, glm::vec2(0.5f) + dir * 0.5f);
        }
        for (int i = 0; i < segments; ++i) {
            const std::uint32_t k = center + 1 + static_cast<std::uint32_t>(i);
            indices.insert(indices.end(), {center, k, k + 1});
        }
    }
    // Makes triangles counter-clockwise seen from the side their normals point to, which is GL's
    // default front face. For corners (0,0,0), (1,0,0), (1,0,1) with normals up, the cross product
    // is (0, -1, 0), so the last two are swapped. The arrays are moved out, leaving the builder
    // spent.
    std::shared_ptr<Mesh> Finish() {
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
            const glm::vec3& a = positions[indices[t]];
            const glm::vec3 face = glm::cross(positions[indices[t + 1]] - a, positions[indices[t + 2]] - a);
            // The sum is enough because only its side of the face matters, and it copes with
            // smooth normals that differ between corners.
            const glm::vec3 n = normals[indices[t]] + normals[indices[t + 1]] + normals[indices[t + 2]];
            if (glm::dot(face, n) < 0.0f) std::swap(indices[t + 1], indices[t + 2]);
        }
        return std::make_shared<Mesh>(std::move(positions), std::move(normals), std::move(uvs),
                                      std::move(indices));
    }
};

int AtLeast(int value, int minimum) {
    return std::max(value, minimum);
}

// A surface of revolution around Y from a profile of (radius, y, normal radius, normal y, v).
struct ProfilePoint {
    // A radius of zero makes a pole: the whole ring falls on one point of the axis.
    float radius, y;
    glm::vec2 normal;  // (outward, up)
    float v;
};

// Points must run along the profile in order, as neighbours are joined into bands. Each ring
// repeats its first position at the end with u = 1 instead of 0; without that seam, the last
// column would squeeze the whole texture backwards into one segment.
void Revolve(Builder& b, const std::vector<ProfilePoint>& profile, int segments) {
    const std::uint32_t first = static_cast<std::uint32_t>(b.positions.size());
    for (const ProfilePoint& p : profile) {
        for (int i = 0; i <= segments; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(segments);
            const float a = glm::two_pi<float>() * u;
            const glm::vec2 dir(std::cos(a), std::sin(a));
            const glm::vec3 n = glm::normalize(glm::vec3(dir.x * p.normal.x, p.normal.y, dir.y * p.normal.x));
            b.Add({dir.x * p.radius, p.y, dir.y * p.radius}, n, {u, p.v});
        }
    }
    b.Grid(first, segments, static_cast<int>(profile.size()) - 1);
}

// Drops triangles whose corners coincide (the poles of revolved shapes).
void DropDegenerate(Builder& b) {
    std::vector<std::uint32_t> kept;
    for (std::size_t t = 0; t + 2 < b.indices.size(); t += 3) {
        const glm::vec3& a = b.positions[b.indices[t]];
        const glm::vec3 face =
            glm::cross(b.positions[b.indices[t + 1]] - a, b.positions[b.indices[t + 2]] - a);
        // The squared cross product is four times the squared area, so triangles of about 5e-8
        // square units or less go as well, not just exact poles. Their vertices stay, which keeps
        // the other indices valid.
        if (glm::dot(face, face) <= 1e-14f) continue;
        kept.insert(kept.end(), {b.indices[t], b.indices[t + 1], b.indices[t + 2]});
    }
    b.indices = std::move(kept);
}

}  // namespace

Mesh::Mesh(std::vector<glm::vec3> positions, std::vector<glm::vec3> normals, std::vector<glm::vec2> uvs,
           std::vector<std::uint32_t> indices)
    : m_positions(std::move(positions)),
      m_normals(std::move(normals)),
      m_uvs(std::move(uvs)),
      m_indices(std::move(indices)) {
    // The members are checked, not the parameters, which have been moved from by now.
    if (m_normals.size() != m_positions.size() || m_uvs.size() != m_positions.size() ||
        m_indices.size() % 3 != 0) {
        throw std::invalid_argument(
            "Mesh: normals, uvs and positions differ in length, or a triangle is incomplete");
    }
    // An index past the end would make the GPU read outside the vertex buffer.
    for (std::uint32_t i : m_indices) {
        if (i >= m_positions.size()) throw std::invalid_argument("Mesh: index out of range");
    }
    // An empty mesh is allowed and keeps its default bounds; front() below needs at least one
    // vertex.
    if (m_positions.empty()) return;
    // Starting from a real vertex keeps the origin out of the box when the mesh doesn't reach it.
    m_bounds.min = m_bounds.max = m_positions.front();
    for (const glm::vec3& p : m_positions) {
        m_bounds.min = glm::min(m_bounds.min, p);
        m_bounds.max = glm::max(m_bounds.max, p);
    }
}

Mesh::~Mesh() {
    // In another generation these numbers could belong to another mesh's objects, so they are
    // simply dropped.
    if (m_vao && m_generation == GlContext::Generation()) {
        glDeleteVertexArrays(1, &m_vao);
        glDeleteBuffers(2, m_buffers);
    }
}

// Lies in the XZ plane, centred on the origin and facing up, with (n + 1)² vertices. A width of 4
// with 2 subdivisions puts columns at x = -2, 0 and 2.
std::shared_ptr<Mesh> Mesh::Plane(glm::vec2 size, int subdivisions) {
    const int n = AtLeast(subdivisions, 1);
    Builder b;
    for (int z = 0; z <= n; ++z) {
        for (int x = 0; x <= n; ++x) {
            const glm::vec2 uv(static_cast<float>(x) / static_cast<float>(n),
                               static_cast<float>(z) / static_cast<float>(n));
            b.Add({(uv.x - 0.5f) * size.x, 0.0f, (uv.y - 0.5f) * size.y}, {0, 1, 0}, uv);
        }
    }
    b.Grid(0, n, n);
    return b.Finish();
}

// Each face has its own four vertices, as a corner shared by three faces could hold only one
// normal and the edges would look rounded.
std::shared_ptr<Mesh> Mesh::Box(glm::vec3 size) {
    const glm::vec3 h = size * 0.5f;
    Builder b;
    // Each face: normal, and the two in-plane axes that u and v follow.
    const glm::vec3 faces[6][3] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                                   {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                                   {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
    for (const auto& face : faces) {
        const glm::vec3 n = face[0], u = face[1], v = face[2];
        const std::uint32_t first = static_cast<std::uint32_t>(b.positions.size());
        for (int j = 0; j <= 1; ++j) {
            for (int i = 0; i <= 1; ++i) {
                // This is a corner of the cube from -1 to 1, scaled by the half size below. For
                // size (2, 4, 6) on the +X face, i = 1 and j = 0 give (1, -1, 1) and then (1, -2,
                // 3).
                const glm::vec3 p = n + u * (i ? 1.0f : -1.0f) + v * (j ? 1.0f : -1.0f);
                b.Add(p * h, n, {static_cast<float>(i), static_cast<float>(j)});
            }
        }
        b.Grid(first, 1, 1);
    }
    return b.Finish();
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    // Two rings give both poles and the equator; a single one would have only the poles and no
    // surface.
    const int r = AtLeast(rings, 2);
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= r; ++i) {
        const float v = static_cast<float>(i) / static_cast<float>(r);
        // Latitude runs from the south pole at v = 0 to the north pole at v = 1.
        const float lat = -glm::half_pi<float>() + glm::pi<float>() * v;
        profile.push_back(
            {radius * std::cos(lat), radius * std::sin(lat), {std::cos(lat), std::sin(lat)}, v});
    }
    Builder b;
    Revolve(b, profile, AtLeast(segments, 3));
    DropDegenerate(b);
    return b.Finish();
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments) {
    const float half = std::max(height * 0.5f - radius, 0.0f);
    const int capRings = AtLeast(segments / 4, 2);
    const float total = 2.0f * half + glm::pi<float>() * radius;
    std::vector<ProfilePoint> profile;
    auto arc = [&](float from, float to, float offset) {
        for (int i = 0; i <= capRings; ++i) {
            const float lat = from + (to - from) * static_cast<float>(i) / static_cast<float>(capRings);
            const float y = offset + radius * std::sin(lat);
            profile.push_back({radius * std::cos(lat), y, {std::cos(lat), std::sin(lat)}, 0.0f});
        }
    };
    // Both arcs include the ring at latitude 0, and the band between those two rings is the
    // straight wall. When `half` is 0 the rings coincide and DropDegenerate removes the band.
    arc(-glm::half_pi<float>(), 0.0f, -half);
    arc(0.0f, glm::half_pi<float>(), half);
    // v follows the arc length of the profile so the texture does not stretch.
    float length = 0.0f;
    for (std::size_t i = 0; i < profile.size(); ++i) {
        if (i > 0) {
            length += glm::length(
                glm::vec2(profile[i].radius - profile[i - 1].radius, profile[i].y - profile[i - 1].y));
        }
        // The summed chords are slightly shorter than the true arcs in `total`, so the top ends
        // just below 1. The test avoids dividing by zero for a capsule of no size.
        profile[i].v = total > 0.0f ? length / total : 0.0f;
    }
    Builder b;
    Revolve(b, profile, AtLeast(segments, 3));
    DropDegenerate(b);
    return b.Finish();
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    const int s = AtLeast(segments, 3);
    const float h = height * 0.5f;
    Builder b;
    // Side and caps don't share rim vertices, so the edge between them is shaded sharp.
    Revolve(b, {{radius, -h, {1, 0}, 0.0f}, {radius, h, {1, 0}, 1.0f}}, s);
    b.Disc(radius, h, 1.0f, s);
    b.Disc(radius, -h, -1.0f, s);
    return b.Finish();
}

std::shared_ptr<Mesh> Mesh::Cone(float radius, float height, int segments) {
    const int s = AtLeast(segments, 3);
    const float h = height * 0.5f;
    // The normal is perpendicular to the side, which runs inward by the radius while rising by the
    // height. Radius 1 and height 2 give about (0.894 outward, 0.447 up).
    const glm::vec2 slant = glm::normalize(glm::vec2(height, radius));
    Builder b;
    // The apex ring has radius zero but keeps the slanted normal, so shading stays smooth.
    Revolve(b, {{radius, -h, slant, 0.0f}, {0.0f, h, slant, 1.0f}}, s);
    DropDegenerate(b);
    b.Disc(radius, -h, -1.0f, s);
    return b.Finish();
}

// Heights are in rows along x, one row for each z, so entry z × n + x belongs to vertex (x, z).
// `resolution` counts vertices per side, not cells, and values below 2 are raised to 2, which then
// calls for 4 heights.
std::shared_ptr<Mesh> Mesh::Heightfield(glm::vec2 size, int resolution, std::span<const float> heights) {
    const int n = AtLeast(resolution, 2);
    if (heights.size() != static_cast<std::size_t>(n) * n) {
        throw std::invalid_argument("Heightfield: expected resolution × resolution heights");
    }
    const float step = 1.0f / static_cast<float>(n - 1);
    auto at = [&](int x, int z) {
        x = std::clamp(x, 0, n - 1);
        z = std::clamp(z, 0, n - 1);
        return heights[static_cast<std::size_t>(z) * n + x];
    };
    const float dx = size.x * step, dz = size.y * step;
    Builder b;
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            const glm::vec2 uv(static_cast<float>(x) * step, static_cast<float>(z) * step);
            // One-sided differences at the border, so edge normals keep the full slope.
            const int x0 = std::max(x - 1, 0), x1 = std::min(x + 1, n - 1);
            const int z0 = std::max(z - 1, 0), z1 = std::min(z + 1, n - 1);
            // Rise over the distance actually spanned. For heights 0, 2, 4 spaced 1 apart, the
            // middle gives 4 / 2 = 2 and the left border 2 / 1 = 2.
            const float sx = (at(x1, z) - at(x0, z)) / (static_cast<float>(x1 - x0) * dx);
            const float sz = (at(x, z1) - at(x, z0)) / (static_cast<float>(z1 - z0) * dz);
            // A surface y = h(x, z) has the normal (-slope x, 1, -slope z) before scaling to unit
            // length.
            b.Add({(uv.x - 0.5f) * size.x, at(x, z), (uv.y - 0.5f) * size.y},
                  glm::normalize(glm::vec3(-sx, 1, -sz)), uv);
        }
    }
    b.Grid(0, n - 1, n - 1);
    return b.Finish();
}

// Needs a current context. Each vertex takes 8 floats, or 32 bytes: position at byte 0, normal at
// 12 and texture coordinate at 24.
void Mesh::Upload() const {
    if (m_vao && m_generation == GlContext::Generation()) return;
    // A mesh drawn again in a later context gets fresh GPU objects (the old ones died with it).
    m_generation = GlContext::Generation();
    std::vector<float> interleaved;
    interleaved.reserve(m_positions.size() * 8);
    for (std::size_t i = 0; i < m_positions.size(); ++i) {
        interleaved.insert(interleaved.end(),
                           {m_positions[i].x, m_positions[i].y, m_positions[i].z, m_normals[i].x,
                            m_normals[i].y, m_normals[i].z, m_uvs[i].x, m_uvs[i].y});
    }
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(2, m_buffers);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), GL_STATIC_DRAW);
    // Bound while the vertex array is bound, which remembers it, so drawing later needs only the
    // vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_indices.size() * sizeof(std::uint32_t)),
                 m_indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    // Attribute 3 has no array, so shaders read this constant white. Such a value belongs to the
    // context, not the vertex array, and holds until something else sets it.
    glVertexAttrib4f(3, 1.0f, 1.0f, 1.0f, 1.0f);
}

// The caller applies the material and sets its own uniforms first; this only supplies geometry.
void Mesh::Draw() const {
    Upload();
    glBindVertexArray(m_vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_indices.size()), GL_UNSIGNED_INT, nullptr);
}

// `instances` must hold at least `count` records of kInstanceFloats floats, each starting with a 4
// × 4 model matrix and then a 3 × 3 normal matrix. The pointers are set on each call, since the
// buffer may be a different one every time.
void Mesh::DrawInstanced(GLuint instances, int count) const {
    if (count <= 0) return;
    Upload();
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, instances);
    constexpr GLsizei stride = kInstanceFloats * sizeof(float);
    auto column = [](GLuint slot, GLint size, int firstFloat) {
        glEnableVertexAttribArray(slot);
        glVertexAttribPointer(
            slot, size, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<void*>(static_cast<std::uintptr_t>(firstFloat) * sizeof(float)));
        // A divisor of 1 moves to the next record once per instance instead of once per vertex.
        glVertexAttribDivisor(slot, 1);
    };
    // A matrix attribute takes one slot per column: model columns start at floats 0, 4, 8 and 12,
    // normal columns at 16, 19 and 22.
    for (GLuint i = 0; i < 4; ++i) column(kModelSlot + i, 4, static_cast<int>(i) * 4);
    for (GLuint i = 0; i < 3; ++i) column(kNormalMatrixSlot + i, 3, 16 + static_cast<int>(i) * 3);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(m_indices.size()), GL_UNSIGNED_INT, nullptr,
                            count);
    // Back to the current attribute values, which plain draws set per mesh.
    for (GLuint i = 0; i < 4; ++i) glDisableVertexAttribArray(kModelSlot + i);
    for (GLuint i = 0; i < 3; ++i) glDisableVertexAttribArray(kNormalMatrixSlot + i);
}

}  // namespace engine
