/*
 * Tests that round shapes get meshes with fewer segments when they look small on screen, without a
 * visible change of size. Each test makes a mesh instance, asks for its mesh at some size in
 * pixels and compares that with the full mesh or with an earlier answer. Boxes, planes and meshes
 * set from code must come back unchanged.
 */
#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include "engine/core/world.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instance.h"

namespace engine {
namespace {

class MeshInstanceLodTest : public ::testing::Test {
protected:
    MeshInstance& Make(MeshShape shape) {
        MeshInstance& mesh = world.CreateObject("Mesh").Add<MeshInstance>();
        mesh.SetShape(shape);
        return mesh;
    }
    World world;
};

// Compares the two boxes side by side on each axis, allowing 3% of the full size. Fewer segments
// may cut slightly inside the round outline, but a larger gap would show as a jump when the mesh
// is swapped.
void ExpectSameBounds(const Mesh& coarse, const Mesh& full, const char* name) {
    const glm::vec3 size = full.GetBounds().max - full.GetBounds().min;
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(coarse.GetBounds().min[axis], full.GetBounds().min[axis], 0.03f * size[axis]) << name;
        EXPECT_NEAR(coarse.GetBounds().max[axis], full.GetBounds().max[axis], 0.03f * size[axis]) << name;
    }
}

TEST_F(MeshInstanceLodTest, SmallRoundShapesGetCoarserMeshesOfTheSameSize) {
    const struct {
        const char* name;
        MeshShape shape;
    } shapes[] = {{"sphere", MeshShape::Sphere},
                  {"capsule", MeshShape::Capsule},
                  {"cylinder", MeshShape::Cylinder},
                  {"cone", MeshShape::Cone}};
    for (const auto& s : shapes) {
        MeshInstance& mesh = Make(s.shape);
        const std::shared_ptr<Mesh> full = mesh.GetMesh();
        EXPECT_EQ(mesh.GetMeshForScreenSize(400.0f), full) << s.name << ": a large shape keeps its mesh";
        const std::shared_ptr<Mesh> coarse = mesh.GetMeshForScreenSize(6.0f);
        ASSERT_TRUE(coarse) << s.name;
        // Means fewer than 60% of the vertices, written with whole numbers: of 100 vertices the
        // coarse mesh may keep at most 59.
        EXPECT_LT(coarse->Positions().size() * 5, full->Positions().size() * 3) << s.name;
        EXPECT_FALSE(coarse->Indices().empty()) << s.name;
        ExpectSameBounds(*coarse, *full, s.name);
        // Compares pointers, so a mesh built again with equal contents would fail.
        EXPECT_EQ(mesh.GetMeshForScreenSize(6.0f), coarse) << s.name << ": built once";
    }
}

// Each segment of the outline spans at most a few pixels whatever the size, and a shape
// never gets more segments for looking smaller.
TEST_F(MeshInstanceLodTest, SegmentsFollowTheSizeOnScreen) {
    MeshInstance& mesh = Make(MeshShape::Sphere);
    int previous = 0;
    // Steps of half a pixel are exact in a float, so the loop does end on 300.
    for (float pixels = 0.0f; pixels <= 300.0f; pixels += 0.5f) {
        const int segments = mesh.SegmentsForScreenSize(pixels);
        EXPECT_GE(segments, previous) << pixels << " px";
        EXPECT_GE(segments, 8) << pixels << " px";
        EXPECT_LE(segments, 24) << pixels << " px";
        if (segments < 24) {
            // The outline is pi * pixels long. At 20 pixels that is 62.8, so at least 16 segments
            // are needed to keep each within 4 pixels. Above about 29.3 pixels even 23 are too
            // few, and the count must be at its top of 24.
            EXPECT_LE(glm::pi<float>() * pixels / static_cast<float>(segments), 4.0f) << pixels << " px";
        }
        previous = segments;
    }
    // Always answering 24 would pass the whole loop, so this makes sure that small shapes do get
    // fewer.
    EXPECT_LT(mesh.SegmentsForScreenSize(2.0f), 24);
}

TEST_F(MeshInstanceLodTest, ACoarseMeshFollowsAChangedRadius) {
    MeshInstance& mesh = Make(MeshShape::Sphere);
    // Asking before the radius changes gets a coarse mesh built first, so a stale one returned
    // afterwards would be caught.
    const float before = mesh.GetMeshForScreenSize(4.0f)->GetBounds().max.x;
    mesh.SetRadius(1.0f);  // twice the default
    EXPECT_NEAR(mesh.GetMeshForScreenSize(4.0f)->GetBounds().max.x, before * 2.0f, 0.02f);
    EXPECT_NEAR(mesh.GetMesh()->GetBounds().max.x, 1.0f, 0.02f);
}

TEST_F(MeshInstanceLodTest, BoxesPlanesAndMeshesMadeInCodeAreDrawnAsTheyAre) {
    MeshInstance& box = Make(MeshShape::Box);
    EXPECT_EQ(box.GetMeshForScreenSize(1.0f), box.GetMesh());
    MeshInstance& plane = Make(MeshShape::Plane);
    EXPECT_EQ(plane.GetMeshForScreenSize(1.0f), plane.GetMesh());
    MeshInstance& custom = Make(MeshShape::Sphere);
    // The shape is still set to sphere, so only the mesh given in code tells the instance not to
    // swap in a coarser sphere of its own.
    const std::shared_ptr<Mesh> made = Mesh::Sphere(0.5f, 40, 20);
    custom.SetMesh(made);
    EXPECT_EQ(custom.GetMeshForScreenSize(1.0f), made);
}

}  // namespace
}  // namespace engine
