/*
 * Builds small scenes of colliders and casts rays through them to pin down what a hit reports:
 * point, distance, normal, collider, triangle and texture coordinate. Most mesh cases follow one
 * path: a render mesh becomes a CollisionMesh, a collider takes it, and CastRay fills a RaycastHit
 * that the expectations read. The remaining tests cover which index and uv data a CollisionMesh
 * rejects, and how a mesh name resolves within one world. Each test that needs a world makes its
 * own Scene, so colliders do not carry over between tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/layers.h"
#include "engine/physics/collision_mesh.h"
#include "engine/render/mesh.h"
#include "physics_scene.h"

using physics_test::Scene;

namespace {

constexpr engine::LayerMask kAll = engine::Layers::kAll;

engine::Collider& MeshShapeCollider(engine::SceneObject& o,
                                    std::shared_ptr<const engine::CollisionMesh> mesh) {
    auto& c = o.Add<engine::Collider>();
    c.SetMesh(std::move(mesh));
    return c;
}

// One point on the plane and the uv expected there. The name becomes the test's suffix, so it must
// be unique and use only letters, digits and underscores, as GoogleTest requires.
struct UvCase {
    const char* name;
    float x, z;
    glm::vec2 uv;
};

class PlaneUv : public ::testing::TestWithParam<UvCase> {};

// A 10 x 20 plane: u = x / 10 + 0.5, v = z / 20 + 0.5.
TEST_P(PlaneUv, DownwardRayReportsTheTextureCoordinateUnderThePoint) {
    const UvCase& c = GetParam();
    Scene s;
    auto& ground = s.Object("Ground", {0, 0, 0});
    MeshShapeCollider(ground, engine::CollisionMesh::FromMesh(*engine::Mesh::Plane({10, 20}, 4)));
    engine::RaycastHit hit;
    // ASSERT stops the test on a miss, since the checks below would otherwise read a hit that was
    // never filled. The ray starts 5 above the plane, hence the distance of 5.
    ASSERT_TRUE(s.physics.CastRay({c.x, 5, c.z}, {0, -1, 0}, 3000, kAll, hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.textureCoord.x, c.uv.x, 1e-4f);
    EXPECT_NEAR(hit.textureCoord.y, c.uv.y, 1e-4f);
    EXPECT_EQ(hit.collider.Get(), ground.Get<engine::Collider>());
}

// NearCorner works out as -4.9 / 10 + 0.5 = 0.01 and 9.9 / 20 + 0.5 = 0.995. The points stay
// inside x = ±5 and z = ±10, so no case depends on how a ray along the rim is decided.
INSTANTIATE_TEST_SUITE_P(Points, PlaneUv,
                         ::testing::Values(UvCase{"Centre", 0, 0, {0.5f, 0.5f}},
                                           UvCase{"OffCentre", 2.5f, -5, {0.75f, 0.25f}},
                                           UvCase{"NearCorner", -4.9f, 9.9f, {0.01f, 0.995f}},
                                           UvCase{"OnACellEdge", 2.5f, 5, {0.75f, 0.75f}},
                                           UvCase{"InsideACell", 0.3f, 1.7f, {0.53f, 0.585f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Raycast, TextureCoordinateOnAScaledMovedTurnedPlane) {
    Scene s;
    auto& ground = s.Object("Ground", {100, -2, 50});
    ground.GetTransform().SetLocalScale({2, 1, 2});
    ground.GetTransform().SetLocalEulerDegrees({0, 90, 0});  // local +x now points to world -z
    MeshShapeCollider(ground, engine::CollisionMesh::FromMesh(*engine::Mesh::Plane({10, 10})));
    engine::RaycastHit hit;
    // World (100, _, 45) is local x = +2.5 (5 units / scale 2): u = 0.75.
    ASSERT_TRUE(s.physics.CastRay({100, 10, 45}, {0, -1, 0}, 3000, kAll, hit));
    EXPECT_NEAR(hit.point.y, -2.0f, 1e-4f);
    EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-4f);
    // World x = 100 is the plane's own centre line, so local z is 0 and v is 0.5. Ignoring the
    // turn would give (0.5, 0.25) instead, and turning the wrong way would give u = 0.25.
    EXPECT_NEAR(hit.textureCoord.y, 0.5f, 1e-4f);
}

TEST(Raycast, TerrainReportsHeightAndTextureCoordinate) {
    // 5 x 5 samples over 8 x 8 units; a sloped plane h = 0.5 x + 0.25 z (exact on any
    // triangle) with a bump at the centre sample that must not change the uv.
    const int n = 5;
    std::vector<float> heights(n * n);
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            // Five samples span 8 units in four gaps of 2, so they run from -4 to 4 on both axes.
            const float wx = -4.0f + 2.0f * x;
            const float wz = -4.0f + 2.0f * z;
            // Rows run along z and x varies fastest. The two slopes differ, so swapped axes would
            // show up as wrong heights.
            heights[z * n + x] = 0.5f * wx + 0.25f * wz;
        }
    }
    Scene s;
    auto& terrain = s.Object("Terrain", {0, 0, 0});
    MeshShapeCollider(terrain,
                      engine::CollisionMesh::FromMesh(*engine::Mesh::Heightfield({8, 8}, n, heights)));
    struct Point {
        float x, z;
    };
    // The first point has height 0.15 + 0.175 = 0.325 and uv (0.5375, 0.5875).
    for (const Point p : {Point{0.3f, 0.7f}, Point{-3.1f, 2.2f}, Point{3.9f, -3.9f}, Point{1.0f, -1.0f}}) {
        engine::RaycastHit hit;
        ASSERT_TRUE(s.physics.CastRay({p.x, 50, p.z}, {0, -1, 0}, 3000, kAll, hit)) << p.x << ", " << p.z;
        EXPECT_NEAR(hit.point.y, 0.5f * p.x + 0.25f * p.z, 1e-3f);
        EXPECT_NEAR(hit.textureCoord.x, p.x / 8.0f + 0.5f, 1e-4f);
        EXPECT_NEAR(hit.textureCoord.y, p.z / 8.0f + 0.5f, 1e-4f);
        EXPECT_GE(hit.triangleIndex, 0);
    }
    // Bumpy terrain: the height changes, the texture coordinate of a point does not.
    for (float& h : heights) h = std::sin(h * 3.0f) * 2.0f;
    // Placed 50 units away so that it does not overlap the first terrain, which ends at x = 4 and
    // is still in the scene. World x = 51.3 is therefore local 1.3.
    auto& bumpy = s.Object("Bumpy", {50, 0, 0});
    MeshShapeCollider(bumpy, engine::CollisionMesh::FromMesh(*engine::Mesh::Heightfield({8, 8}, n, heights)));
    engine::RaycastHit hit;
    ASSERT_TRUE(s.physics.CastRay({51.3f, 50, -0.6f}, {0, -1, 0}, 3000, kAll, hit));
    EXPECT_NEAR(hit.textureCoord.x, 1.3f / 8.0f + 0.5f, 1e-4f);
    EXPECT_NEAR(hit.textureCoord.y, -0.6f / 8.0f + 0.5f, 1e-4f);
}

// Three colliders are stacked under one vertical ray from y = 5: the trigger's top is at y = 2,
// the ball's at 1 and the ground at 0. The distances are 3, 4 and 5, so each change of mask or
// trigger flag picks a different first hit.
TEST(Raycast, LayerMaskTriggersAndDistanceDecideWhatIsHit) {
    Scene s;
    const int groundLayer = 3;
    auto& ground = s.Object("Ground", {0, 0, 0});
    MeshShapeCollider(ground, engine::CollisionMesh::FromMesh(*engine::Mesh::Plane({10, 10})));
    ground.SetLayer(groundLayer);
    auto& snow = s.Object("Snow", {0, 1, 0});  // a trigger volume on the ground layer above the mesh
    s.Box(snow, {10, 2, 10}, true);
    snow.SetLayer(groundLayer);
    auto& ball = s.Object("Ball", {0, 0.5f, 0});
    s.Sphere(ball, 0.5f);
    ball.SetLayer(6);

    engine::RaycastHit hit;
    ASSERT_TRUE(s.physics.CastRay({0, 5, 0}, {0, -1, 0}, 3000, kAll, hit));
    EXPECT_EQ(hit.collider->Object().Name(), "Ball");  // first along the ray, triggers skipped
    // The mask holds one bit per layer, so 1u << 3 leaves out the ball on layer 6. The snow shares
    // layer 3 but is still skipped, because triggers count only when the last argument is true, as
    // in the next cast.
    ASSERT_TRUE(s.physics.CastRay({0, 5, 0}, {0, -1, 0}, 3000, 1u << groundLayer, hit));
    EXPECT_EQ(hit.collider->Object().Name(), "Ground");
    ASSERT_TRUE(s.physics.CastRay({0, 5, 0}, {0, -1, 0}, 3000, 1u << groundLayer, hit, true));
    EXPECT_EQ(hit.collider->Object().Name(), "Snow");

    engine::RaycastHit untouched;
    // A marker value that no real hit could produce: a cast that misses must leave the caller's
    // hit as it was.
    untouched.distance = -7.0f;
    EXPECT_FALSE(s.physics.CastRay({0, 5, 0}, {0, -1, 0}, 3000, 1u << 9, untouched));
    // The ground is 5 away, beyond the limit of 4. The snow's top is within reach at 3 but is a
    // trigger.
    EXPECT_FALSE(s.physics.CastRay({0, 5, 0}, {0, -1, 0}, 4.0f, 1u << groundLayer, untouched));
    EXPECT_FALSE(s.physics.CastRay({20, 5, 0}, {0, -1, 0}, 3000, kAll, untouched));
    // A zero direction cannot be normalized, so it has to count as a miss.
    EXPECT_FALSE(s.physics.CastRay({0, 5, 0}, {0, 0, 0}, 3000, kAll, untouched));
    EXPECT_EQ(untouched.distance, -7.0f);
}

TEST(Raycast, PrimitiveHitHasNoTextureCoordinateAndSeesMovedColliders) {
    Scene s;
    auto& rock = s.Object("Rock", {0, 0, 0});
    s.Box(rock, {2, 2, 2});
    engine::RaycastHit hit;
    // The direction has length 2 on purpose: the hit point must not depend on its length. The box
    // is 2 high around the origin, so its top is at y = 1.
    ASSERT_TRUE(s.physics.CastRay({0, 10, 0}, {0, -2, 0}, 100, kAll, hit));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    // A box has no triangles, so the index is -1 and the uv is zero. Check the index to tell this
    // from a mesh hit whose uv really is (0, 0).
    EXPECT_EQ(hit.triangleIndex, -1);
    EXPECT_EQ(hit.textureCoord, glm::vec2(0.0f));
    rock.GetTransform().SetPosition({0, 3, 0});  // moved by code, no step in between
    // The top is now at 3 + 1 = 4. A cast that used the pose from before the move would still
    // report 1.
    ASSERT_TRUE(s.physics.CastRay({0, 10, 0}, {0, -1, 0}, 100, kAll, hit));
    EXPECT_NEAR(hit.point.y, 4.0f, 1e-3f);
}

TEST(Raycast, StaticCallGoesToTheCurrentWorld) {
    Scene s;
    auto& rock = s.Object("Rock", {0, 0, 0});
    s.Box(rock, {2, 2, 2});
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::CastRay({0, 10, 0}, {0, -1, 0}, 100, kAll, hit));
    EXPECT_EQ(hit.collider->Object().Name(), "Rock");
}

TEST(CollisionMesh, BadDataIsNamed) {
    engine::CollisionMesh mesh;
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    mesh.indices = {0, 1, 2};
    EXPECT_FALSE(mesh.Problem());
    // Three positions allow indices 0 to 2, so 3 is the first one out of range, and the message
    // has to name it.
    mesh.indices = {0, 1, 3};
    ASSERT_TRUE(mesh.Problem());
    EXPECT_NE(mesh.Problem()->find("index 3"), std::string::npos);
    // Two indices do not make a whole triangle.
    mesh.indices = {0, 1};
    EXPECT_TRUE(mesh.Problem());
    // The indices are made valid again so that only the uv count is wrong: one for three
    // positions. Having no uvs at all was accepted above.
    mesh.indices = {0, 1, 2};
    mesh.uvs = {{0, 0}};
    EXPECT_TRUE(mesh.Problem());
}

TEST(CollisionMesh, MeshColliderWithBadDataStaysOutOfTheWorld) {
    Scene s;
    auto bad = std::make_shared<engine::CollisionMesh>();
    bad->positions = {{0, 0, 0}};
    bad->indices = {0, 0, 5};
    auto& ground = s.Object("Ground", {0, 0, 0});
    // Setting a bad mesh does not fail here. The collider is simply never hit, although the ray
    // passes through its only position.
    MeshShapeCollider(ground, bad);
    engine::RaycastHit hit;
    EXPECT_FALSE(s.physics.CastRay({0, 5, 0}, {0, -1, 0}, 100, kAll, hit));
}

}  // namespace

#include "engine/render/mesh_instance.h"
#include "engine/render/terrain.h"

namespace {

TEST(Raycast, MeshColliderTakesTheTrianglesItsObjectShows) {
    Scene s;
    auto& ground = s.Object("Ground", {0, 0, 0});
    auto& shown = ground.Add<engine::MeshInstance>();
    shown.SetShape(engine::MeshShape::Plane);
    shown.SetSize({10, 1, 10});
    ground.Add<engine::Collider>().SetMesh(nullptr);  // "mesh" with no name: the shown mesh
    auto& hill = s.Object("Hill", {100, 0, 0});
    // A grid of 2 x 2 samples takes four heights, one for each corner.
    hill.Add<engine::Terrain>().SetHeights(2, {0.0f, 0.0f, 0.0f, 0.0f});
    auto& hillCollider = hill.Add<engine::Collider>();
    hillCollider.SetMesh(nullptr);

    engine::RaycastHit hit;
    ASSERT_TRUE(s.physics.CastRay({2.5f, 5, -2.5f}, {0, -1, 0}, 100, engine::Layers::kAll, hit));
    EXPECT_EQ(hit.collider->Object().Name(), "Ground");
    EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-4f);
    EXPECT_NEAR(hit.textureCoord.y, 0.25f, 1e-4f);
    // The terrain's default size is 40 x 40: local (10, 10) is uv (0.75, 0.75).
    ASSERT_TRUE(s.physics.CastRay({110, 5, 10}, {0, -1, 0}, 100, engine::Layers::kAll, hit));
    EXPECT_EQ(hit.collider.Get(), &hillCollider);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-4f);
    EXPECT_NEAR(hit.textureCoord.y, 0.75f, 1e-4f);
    // The hill is raised; the collider reads the new heights when told to.
    hill.Get<engine::Terrain>()->SetHeights(2, {0.5f, 0.5f, 0.5f, 0.5f});
    hillCollider.RefreshMesh();
    ASSERT_TRUE(s.physics.CastRay({110, 5, 10}, {0, -1, 0}, 100, engine::Layers::kAll, hit));
    // Heights are fractions of the terrain's vertical size, so 0.5 at every corner raises the
    // whole surface to half of Size().y.
    EXPECT_NEAR(hit.point.y, 0.5f * hill.Get<engine::Terrain>()->Size().y, 1e-3f);
}

// Both worlds are alive at once, so a name table or resolver shared between them would show up as
// a hit in the wrong one.
TEST(MeshSources, AMeshNamedInOneWorldIsFoundThereOnly) {
    Scene named;
    Scene other;
    const auto ramp = engine::CollisionMesh::FromMesh(*engine::Mesh::Plane({10, 10}));
    engine::Physics::ProvideMesh(named.world, "Ramp", ramp);
    engine::SceneObject& here = named.Object("Here", {0, 0, 0});
    engine::SceneObject& there = other.Object("There", {0, 0, 0});
    // Compares pointers: the lookup returns the very mesh that was provided, not an equal copy.
    EXPECT_EQ(engine::Physics::ResolveMesh(here, "Ramp"), ramp);
    EXPECT_EQ(engine::Physics::ResolveMesh(there, "Ramp"), nullptr);
    // A resolver set for one world answers for that world alone.
    engine::Physics::SetMeshResolver(other.world,
                                     [ramp](engine::SceneObject&, const std::string&) { return ramp; });
    // The resolver ignores the name it is given, so a name that was never provided still finds the
    // ramp here, while the other world returns null for it.
    EXPECT_EQ(engine::Physics::ResolveMesh(there, "Anything"), ramp);
    EXPECT_EQ(engine::Physics::ResolveMesh(here, "Anything"), nullptr);
}

}  // namespace
