/*
 * Checks the geometry that Mesh's builders and its array constructor produce, without asking for a
 * GL context. A table pairs each shape with a factory and the bounds it should have, and the
 * table-driven tests build a new mesh from it on each pass, so they share no mesh. The remaining
 * tests use small inputs whose vertex counts, texture coordinates and normals can be worked out by
 * hand. Inconsistent input is expected to throw std::invalid_argument at construction.
 */
#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <functional>

namespace engine {
namespace {

struct ShapeCase {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    glm::vec3 expectedMin, expectedMax;
};

// (i * 7) % 5 runs through 0 to 4, so heights lie between 0 and 1.2: sample 0 gives 0 and sample 2
// gives 14 % 5 = 4, hence 1.2. The heightfield's expected bounds depend on both extremes
// occurring.
std::vector<float> Bumps() {
    std::vector<float> h(9 * 9);
    for (std::size_t i = 0; i < h.size(); ++i) h[i] = static_cast<float>((i * 7) % 5) * 0.3f;
    return h;
}

const std::vector<ShapeCase>& Shapes() {
    // Static, so the capture-free lambda below can use it and it outlives every call of the
    // factory.
    static const std::vector<float> bumps = Bumps();
    static const std::vector<ShapeCase> cases = {
        {"plane",
         [] {
             return Mesh::Plane({4, 6}, 3);
         },
         {-2, 0, -3},
         {2, 0, 3}},
        {"box",
         [] {
             return Mesh::Box({1, 2, 3});
         },
         {-0.5f, -1, -1.5f},
         {0.5f, 1, 1.5f}},
        {"sphere", [] { return Mesh::Sphere(2, 24, 12); }, {-2, -2, -2}, {2, 2, 2}},
        {"capsule", [] { return Mesh::Capsule(0.5f, 3, 16); }, {-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}},
        {"cylinder", [] { return Mesh::Cylinder(1, 2, 16); }, {-1, -1, -1}, {1, 1, 1}},
        {"cone", [] { return Mesh::Cone(1, 2, 16); }, {-1, -1, -1}, {1, 1, 1}},
        {"heightfield",
         [] {
             return Mesh::Heightfield({8, 8}, 9, bumps);
         },
         {-4, 0, -4},
         {4, 1.2f, 4}},
    };
    return cases;
}

// Every shape: bounds as asked, unit normals, uvs in 0..1, and every triangle wound so
// that its face normal agrees with the vertex normals (what culling relies on).
TEST(Mesh, ShapesAreWellFormed) {
    for (const ShapeCase& c : Shapes()) {
        SCOPED_TRACE(c.name);
        const auto mesh = c.make();
        // Fatal on purpose: with no triangles the loops below would check nothing and pass.
        ASSERT_GT(mesh->TriangleCount(), 0u);
        const Bounds& b = mesh->GetBounds();
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(b.min[axis], c.expectedMin[axis], 1e-4f);
            EXPECT_NEAR(b.max[axis], c.expectedMax[axis], 1e-4f);
        }
        for (const glm::vec3& n : mesh->Normals()) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
        for (const glm::vec2& uv : mesh->Uvs()) {
            EXPECT_GE(uv.x, -1e-6f);
            EXPECT_LE(uv.x, 1 + 1e-6f);
            EXPECT_GE(uv.y, -1e-6f);
            EXPECT_LE(uv.y, 1 + 1e-6f);
        }
        const auto& p = mesh->Positions();
        const auto& n = mesh->Normals();
        const auto& idx = mesh->Indices();
        int misoriented = 0;
        for (std::size_t t = 0; t < idx.size(); t += 3) {
            // The cross product's length is twice the triangle's area, so zero means that corners
            // coincide or lie on one line.
            const glm::vec3 face = glm::cross(p[idx[t + 1]] - p[idx[t]], p[idx[t + 2]] - p[idx[t]]);
            EXPECT_GT(glm::length(face), 0.0f) << "degenerate triangle " << t / 3;
            // Summing the three vertex normals gives the average outward direction, which suits
            // curved shapes where each corner's normal differs from the face's.
            if (glm::dot(face, n[idx[t]] + n[idx[t + 1]] + n[idx[t + 2]]) <= 0.0f) ++misoriented;
        }
        EXPECT_EQ(misoriented, 0);
    }
}

// A closed shape's outward normals point away from its centre.
TEST(Mesh, ClosedShapesHaveOutwardNormals) {
    for (const ShapeCase& c : Shapes()) {
        // These two are open surfaces with no inside. The name is a const char*, so it becomes a
        // std::string to compare text, not pointers.
        if (std::string(c.name) == "plane" || std::string(c.name) == "heightfield") continue;
        SCOPED_TRACE(c.name);
        const auto mesh = c.make();
        for (std::size_t i = 0; i < mesh->Positions().size(); ++i) {
            // Works because the closed shapes are centred on the origin, which makes a position
            // also the direction from the centre.
            EXPECT_GE(glm::dot(mesh->Positions()[i], mesh->Normals()[i]), -1e-5f) << "vertex " << i;
        }
    }
}

TEST(Mesh, PlaneTextureCoordinatesFollowXAndZ) {
    const auto plane = Mesh::Plane({10, 20}, 4);
    // Four subdivisions a side give 5 × 5 vertices and 4 × 4 × 2 triangles.
    EXPECT_EQ(plane->Positions().size(), 25u);
    EXPECT_EQ(plane->TriangleCount(), 32u);
    for (std::size_t i = 0; i < plane->Positions().size(); ++i) {
        const glm::vec3& p = plane->Positions()[i];
        EXPECT_NEAR(plane->Uvs()[i].x, p.x / 10 + 0.5f, 1e-6f);
        EXPECT_NEAR(plane->Uvs()[i].y, p.z / 20 + 0.5f, 1e-6f);
    }
}

TEST(Mesh, HeightfieldNormalsLeanAwayFromTheSlope) {
    // Heights rise with x: the surface normal must lean towards -x.
    std::vector<float> heights;
    for (int z = 0; z < 3; ++z)
        for (int x = 0; x < 3; ++x) heights.push_back(static_cast<float>(x));
    // Three samples across 2 units stand 1 apart and rise by 1, so the normal is (-1, 1, 0) / √2.
    // Border vertices are checked too and must find the same slope with a neighbour on one side
    // only.
    const auto field = Mesh::Heightfield({2, 2}, 3, heights);
    for (const glm::vec3& n : field->Normals()) {
        EXPECT_NEAR(n.x, -std::sqrt(0.5f), 1e-5f);
        EXPECT_NEAR(n.y, std::sqrt(0.5f), 1e-5f);
    }
    // A 3 × 3 grid needs 9 heights; 8 is one short.
    EXPECT_THROW(Mesh::Heightfield({2, 2}, 3, std::vector<float>(8)), std::invalid_argument);
}

TEST(Mesh, RejectsInconsistentArrays) {
    EXPECT_THROW(Mesh({{0, 0, 0}}, {}, {{0, 0}}, {}), std::invalid_argument);
    // With a single vertex only index 0 is valid, so the 1 is out of range.
    EXPECT_THROW(Mesh({{0, 0, 0}}, {{0, 1, 0}}, {{0, 0}}, {0, 0, 1}), std::invalid_argument);
}

}  // namespace
}  // namespace engine
