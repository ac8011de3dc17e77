/*
 * Draws small worlds into an off-screen target and checks the pixels read back, covering culling,
 * depth, projection, fog, lighting, instancing, blending, layers and several cameras. The fixture
 * supplies the world, a camera and the target; a test adds objects, calls Draw, and samples the
 * picture, mostly at its centre. A change to the world shows only in the next Draw, and
 * Renderer::LastStats describes the latest one. Render settings, screen size and shader deferral
 * are shared beyond a single test, so they are set or restored around each use.
 */
#include "engine/render/renderer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_instance.h"
#include "engine/render/particles.h"
#include "engine/render/render_settings.h"
#include "engine/render/screen.h"
#include "gl_test_context.h"

namespace engine {
namespace {

// Side of the square target in pixels. Being even, kSize / 2 = 48 is the pixel just right of and
// above the exact centre.
constexpr int kSize = 96;

// A world with a camera at the origin looking along +Z, fog off, drawn into an RGBA8 target.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come first: the render target and the shaders need a GL context.
        test::RequireGl();
        target = std::make_unique<RenderTarget>(kSize, kSize, TextureFormat::RGBA8, true);
        RenderSettings::Reset();
        RenderSettings::SetFogEnabled(false);
        // Same size as the target, so that WorldToScreen results can be compared with its pixels
        // directly.
        Screen::SetSize(kSize, kSize);
        SceneObject& eye = world.CreateObject("Camera");
        camera = &eye.Add<Camera>();
        camera->SetClear(CameraClear::Color);
        camera->SetClearColor(Color::Black());
    }
    // The settings are static and outlive the fixture's world, so fog or sky colours set by a test
    // would carry over into the next.
    void TearDown() override { RenderSettings::Reset(); }

    // Makes a new material on each call, so meshes from AddMesh never share one unless a test
    // assigns it.
    std::shared_ptr<Material> Flat(const Color& color) {
        auto material = std::make_shared<Material>(Shader::Find("Unlit"));
        material->SetColor("_Color", color);
        return material;
    }
    MeshInstance& AddMesh(MeshShape shape, glm::vec3 position, const Color& color) {
        SceneObject& object = world.CreateObject("Mesh");
        object.GetTransform().SetPosition(position);
        MeshInstance& mesh = object.Add<MeshInstance>();
        mesh.SetShape(shape);
        mesh.SetMaterial(Flat(color));
        return mesh;
    }
    std::vector<std::uint8_t> Draw() {
        Renderer::DrawWorld(world, kSize, kSize, target.get());
        return target->ReadRGBA8();
    }
    // Rows are counted from the bottom, the opposite of WorldToScreen. Each pixel takes 4 bytes:
    // the centre (48, 48) starts at (48 × 96 + 48) × 4 = 18624. Both coordinates must lie in 0 to
    // 95, as the index is used unchecked.
    static glm::ivec4 PixelAt(const std::vector<std::uint8_t>& rgba, int x, int yFromBottom) {
        const std::size_t i = (static_cast<std::size_t>(yFromBottom) * kSize + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }

    World world;
    Camera* camera = nullptr;
    std::unique_ptr<RenderTarget> target;
};

TEST_F(SceneTest, UnlitQuadFacingTheCameraShowsItsExactColour) {
    MeshInstance& quad = AddMesh(MeshShape::Plane, {0, 0, 5}, Color(1.0f, 0.5f, 0.0f));
    // The plane faces +Y; turn it to face the camera (towards -Z).
    quad.GetTransform().SetRotation(QuatFromEulerDegrees({-90, 0, 0}));
    const auto pixels = Draw();
    // Unlit and without fog, the material's colour arrives unchanged: 0.5 × 255 = 127.5, stored as
    // 128.
    EXPECT_EQ(PixelAt(pixels, kSize / 2, kSize / 2), glm::ivec4(255, 128, 0, 255));
    EXPECT_EQ(PixelAt(pixels, 0, 0), glm::ivec4(0, 0, 0, 255));  // the clear colour around it
}

TEST_F(SceneTest, BackFacesAreCulledAndFrontFacesDrawn) {
    struct Case {
        float pitchDegrees;
        bool visible;
    };
    MeshInstance& quad = AddMesh(MeshShape::Plane, {0, 0, 5}, Color(0.0f, 1.0f, 0.0f));
    // A pitch of 90 turns the plane's front away from the camera, so only its back could be seen
    // and the black clear colour must remain.
    for (const Case& c : {Case{-90, true}, Case{90, false}}) {
        quad.GetTransform().SetRotation(QuatFromEulerDegrees({c.pitchDegrees, 0, 0}));
        const glm::ivec4 centre = PixelAt(Draw(), kSize / 2, kSize / 2);
        EXPECT_EQ(centre.g == 255, c.visible) << "pitch " << c.pitchDegrees;
    }
}

TEST_F(SceneTest, NearerMeshHidesFartherOne) {
    AddMesh(MeshShape::Box, {0, 0, 8}, Color(0, 0, 1));
    AddMesh(MeshShape::Box, {0, 0, 4}, Color(1, 0, 0));
    EXPECT_EQ(PixelAt(Draw(), kSize / 2, kSize / 2), glm::ivec4(255, 0, 0, 255));
}

// The centre of a small sphere's pixels lands where WorldToScreen puts its centre.
TEST_F(SceneTest, WorldToScreenMatchesWhereThePointIsDrawn) {
    // A moved and turned camera with its own field of view makes position, rotation and projection
    // all count; from the origin, looking straight ahead, mistakes in them could cancel out.
    camera->GetTransform().SetPosition({1.0f, 2.0f, -3.0f});
    camera->GetTransform().SetRotation(QuatFromEulerDegrees({10, 15, 0}));
    camera->SetFieldOfView(50.0f);
    const glm::vec3 points[] = {{1.5f, 1.2f, 6.0f}, {0.8f, 2.2f, 5.0f}, {3.0f, 0.8f, 9.0f}};
    for (const glm::vec3& point : points) {
        MeshInstance& dot = AddMesh(MeshShape::Sphere, point, Color(1, 1, 1));
        dot.SetRadius(0.12f);
        const auto pixels = Draw();
        glm::dvec2 sum(0.0);
        int count = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // White sphere on black, so half brightness separates the two.
                if (PixelAt(pixels, x, y).r < 128) continue;
                // The bottom row, y = 0, becomes 95.5, the middle of the last row when counted
                // from the top.
                sum += glm::dvec2(x + 0.5, (kSize - 1 - y) + 0.5);  // to top-left origin, y down
                ++count;
            }
        }
        ASSERT_GT(count, 0) << "sphere not drawn at " << point.x << "," << point.y << "," << point.z;
        const glm::vec2 drawn = glm::vec2(sum / static_cast<double>(count));
        const glm::vec3 screen = camera->WorldToScreen(point);
        // The small sphere covers few pixels, so the mean of their centres can be off by a
        // fraction of one.
        EXPECT_NEAR(screen.x, drawn.x, 0.75f);
        EXPECT_NEAR(screen.y, drawn.y, 0.75f);
        const glm::vec3 eye = camera->GetTransform().Position();
        // The z result is depth along the view direction, not the straight distance to the point.
        EXPECT_NEAR(screen.z, glm::dot(point - eye, camera->GetTransform().Forward()), 1e-4f);
        // The frame after Destroy lets the removal take effect; a sphere left in the world would
        // be drawn with the next one and pull its mean aside.
        world.Destroy(dot.Object());
        world.Frame(1.0f / 60.0f);
    }
}

TEST_F(SceneTest, ScreenToWorldRayPassesThroughTheProjectedPoint) {
    camera->GetTransform().SetPosition({0.0f, 3.0f, -2.0f});
    camera->GetTransform().SetRotation(QuatFromEulerDegrees({25, -30, 0}));
    for (const glm::vec3& point : {glm::vec3(-2, 0, 6), glm::vec3(0.3f, 1, 3), glm::vec3(4, -1, 20)}) {
        const glm::vec3 screen = camera->WorldToScreen(point);
        const Ray ray = camera->ScreenToWorldRay({screen.x, screen.y});
        const glm::vec3 toPoint = point - ray.origin;
        // Subtracting the part of toPoint that runs along the ray leaves the perpendicular offset,
        // whose length is the distance from the point to the ray. This relies on the direction
        // having unit length.
        const glm::vec3 off = toPoint - ray.direction * glm::dot(toPoint, ray.direction);
        // The allowed error grows with distance: 1 mm for each metre to the point.
        EXPECT_LT(glm::length(off), 1e-3f * glm::length(toPoint));
    }
    // The point lies 8 units behind along z, and forward has a z part of cos 25° × cos 30° ≈ 0.78,
    // so the depth is about -6.3.
    EXPECT_LT(camera->WorldToScreen({0, 3, -10}).z, 0.0f);  // behind the camera
}

TEST_F(SceneTest, FogBlendsDistantSurfacesIntoTheFogColour) {
    RenderSettings::SetFogEnabled(true);
    RenderSettings::SetFogColor(Color(0, 0, 1));
    RenderSettings::SetFogRange(5.0f, 15.0f);
    MeshInstance& quad = AddMesh(MeshShape::Plane, {0, 0, 10}, Color(1, 0, 0));
    quad.GetTransform().SetRotation(QuatFromEulerDegrees({-90, 0, 0}));
    struct Case {
        float z;
        int red, blue;
    };
    // Fog grows linearly over the range 5 to 15 and is clamped outside it. At 4 there is none, at
    // 10 the share is (10 - 5) / 10 = 0.5, and at 30 the surface has taken on the fog colour
    // entirely.
    for (const Case& c : {Case{4.0f, 255, 0}, Case{10.0f, 128, 128}, Case{30.0f, 0, 255}}) {
        quad.GetTransform().SetPosition({0, 0, c.z});
        const glm::ivec4 p = PixelAt(Draw(), kSize / 2, kSize / 2);
        EXPECT_NEAR(p.r, c.red, 3) << "z " << c.z;
        EXPECT_NEAR(p.b, c.blue, 3) << "z " << c.z;
    }
}

TEST_F(SceneTest, LitSurfaceIsBrighterFacingTheSun) {
    SceneObject& sun = world.CreateObject("Sun");
    sun.Add<Light>();
    auto lit = std::make_shared<Material>(Shader::Find("Lit"));
    MeshInstance& quad = AddMesh(MeshShape::Plane, {0, 0, 5}, Color::White());
    quad.SetMaterial(lit);
    quad.GetTransform().SetRotation(QuatFromEulerDegrees({-90, 0, 0}));
    sun.GetTransform().SetRotation(QuatFromEulerDegrees({0, 0, 0}));  // shining along +Z, onto the face
    const int facing = PixelAt(Draw(), kSize / 2, kSize / 2).r;
    sun.GetTransform().SetRotation(QuatFromEulerDegrees({0, 180, 0}));  // from behind the quad
    const int away = PixelAt(Draw(), kSize / 2, kSize / 2).r;
    // The wide gap shows the sun's direction at work, not just rounding or a slight change of
    // shade.
    EXPECT_GT(facing, away + 60);
    EXPECT_GT(away, 20);  // ambient keeps the shaded side readable
}

// Copies of one mesh with one material go in a single instanced draw; each copy must still
// stand, turn and catch the sun exactly as it does when drawn on its own.
TEST_F(SceneTest, CopiesSharingMeshAndMaterialDrawInOneCallAsEachWouldAlone) {
    SceneObject& sun = world.CreateObject("Sun");
    sun.Add<Light>().GetTransform().SetRotation(QuatFromEulerDegrees({35, 20, 0}));
    auto shared = std::make_shared<Material>(Shader::Find("Lit"));
    struct Copy {
        glm::vec3 position;
        glm::vec3 eulerDegrees;
        glm::vec3 scale;
    };
    // The first copy is plain, the second only turned, and the last two are turned and stretched
    // unevenly, so each part of the per-copy transform has to reach the instanced draw.
    const Copy copies[] = {{{-2.2f, 1.0f, 9.0f}, {0, 0, 0}, {1, 1, 1}},
                           {{2.0f, 1.2f, 8.0f}, {30, 45, 0}, {1, 1, 1}},
                           {{-1.8f, -1.4f, 7.0f}, {-20, 10, 60}, {1.4f, 0.6f, 1.0f}},
                           {{1.9f, -1.2f, 10.0f}, {0, -70, 15}, {0.8f, 1.5f, 0.8f}}};
    // A sphere's normals are not along its axes, so a stretched copy shows a wrong normal matrix;
    // one given mesh, so distance does not swap in a coarser one for some copies.
    const std::shared_ptr<Mesh> sphere = Mesh::Sphere(0.5f, 24, 12);
    std::vector<MeshInstance*> meshes;
    for (const Copy& c : copies) {
        MeshInstance& mesh = AddMesh(MeshShape::Sphere, c.position, Color::White());
        mesh.SetMesh(sphere);
        mesh.SetMaterial(shared);
        mesh.GetTransform().SetRotation(QuatFromEulerDegrees(c.eulerDegrees));
        mesh.GetTransform().SetLocalScale(c.scale);
        meshes.push_back(&mesh);
    }
    // Samples the pixel at which each copy's centre is projected. WorldToScreen counts y from the
    // top and PixelAt from the bottom, hence kSize - 1 - y: row 0 becomes 95.
    auto centres = [&](const std::vector<std::uint8_t>& pixels) {
        std::vector<glm::ivec4> out;
        for (const Copy& c : copies) {
            const glm::vec3 screen = camera->WorldToScreen(c.position);
            out.push_back(
                PixelAt(pixels, static_cast<int>(screen.x), kSize - 1 - static_cast<int>(screen.y)));
        }
        return out;
    };
    const auto together = centres(Draw());
    EXPECT_EQ(Renderer::LastStats().drawCalls, 1);
    EXPECT_EQ(Renderer::LastStats().meshesDrawn, 4);
    // Each mesh gets its own copy of the same material. Nothing changes in looks, but the
    // materials are now different objects, so the four can no longer share a draw.
    for (MeshInstance* mesh : meshes) mesh->SetMaterial(std::make_shared<Material>(*shared));
    const auto alone = centres(Draw());
    EXPECT_EQ(Renderer::LastStats().drawCalls, 4);
    for (std::size_t i = 0; i < together.size(); ++i) {
        // Without this, copies missing from both pictures would compare equal as black pixels.
        EXPECT_GT(alone[i].r, 20) << "copy " << i << " not drawn";
        EXPECT_EQ(together[i], alone[i]) << "copy " << i;
    }
}

// At start-up the first frame is shown before the scene's shaders are built: what they would
// draw is left out of that frame, never drawn half-built, and shows once they are.
TEST_F(SceneTest, MeshesWhoseShaderWaitsToBeBuiltAreLeftOutUntilItIs) {
    // Has to be on before the shader is constructed, or the shader might be built straight away.
    Shader::SetBuildsDeferred(true);
    // A shader of its own, made from the Unlit sources, because one fetched through Shader::Find
    // may have been built by an earlier test.
    auto waiting = std::make_shared<Shader>("UnlitWaiting", Shader::ReadStage("Shaders/Unlit.vert"),
                                            Shader::ReadStage("Shaders/Unlit.frag"));
    auto material = std::make_shared<Material>(waiting);
    material->SetColor("_Color", Color(1.0f, 0.5f, 0.0f));
    MeshInstance& quad = AddMesh(MeshShape::Plane, {0, 0, 5}, Color::White());
    quad.SetMaterial(material);
    quad.GetTransform().SetRotation(QuatFromEulerDegrees({-90, 0, 0}));
    const glm::ivec4 before = PixelAt(Draw(), kSize / 2, kSize / 2);
    // Deferral is shared by all shaders, so it is switched off again before any result is checked;
    // BuildDeferred then builds those that were waiting.
    Shader::SetBuildsDeferred(false);
    Shader::BuildDeferred();
    EXPECT_EQ(before, glm::ivec4(0, 0, 0, 255));
    EXPECT_EQ(PixelAt(Draw(), kSize / 2, kSize / 2), glm::ivec4(255, 128, 0, 255));
}

TEST_F(SceneTest, SkyShowsItsGradientAboveAndBelowTheHorizon) {
    camera->SetClear(CameraClear::Sky);
    RenderSettings::Current().skyTop = Color(0, 0, 1);
    RenderSettings::Current().skyBottom = Color(0, 1, 0);
    RenderSettings::Current().skyHorizon = Color(1, 1, 1);
    camera->GetTransform().SetRotation(QuatFromEulerDegrees({-89, 0, 0}));  // looking up
    const glm::ivec4 up = PixelAt(Draw(), kSize / 2, kSize / 2);
    camera->GetTransform().SetRotation(QuatFromEulerDegrees({89, 0, 0}));  // looking down
    const glm::ivec4 down = PixelAt(Draw(), kSize / 2, kSize / 2);
    // The view is a degree short of vertical, so these ask for a clear lead of one colour instead
    // of an exact value.
    EXPECT_GT(up.b, up.g + 100);
    EXPECT_GT(down.g, down.b + 100);
}

TEST_F(SceneTest, CameraLayerMaskHidesObjectsOfOtherLayers) {
    MeshInstance& box = AddMesh(MeshShape::Box, {0, 0, 4}, Color(1, 0, 0));
    box.Object().SetLayer(5);
    // Bit n of the mask stands for layer n, so this shows every layer but 5.
    camera->SetCullingMask(~(1u << 5));
    EXPECT_EQ(PixelAt(Draw(), kSize / 2, kSize / 2), glm::ivec4(0, 0, 0, 255));
    camera->SetCullingMask(1u << 5);
    EXPECT_EQ(PixelAt(Draw(), kSize / 2, kSize / 2), glm::ivec4(255, 0, 0, 255));
}

// Blended surfaces are drawn far to near whatever order they were made in.
TEST_F(SceneTest, TransparentSurfacesBlendBackToFront) {
    for (bool nearFirst : {false, true}) {
        // A fresh world for each order keeps the fixture's camera and the quads of the previous
        // pass out of the picture. The target is reused, and this camera clears it.
        World local;
        Camera& eye = local.CreateObject("Eye").Add<Camera>();
        eye.SetClear(CameraClear::Color);
        eye.SetClearColor(Color::Black());
        auto make = [&](float z, const Color& color) {
            MeshInstance& quad = local.CreateObject("Glass").Add<MeshInstance>();
            quad.SetShape(MeshShape::Plane);
            quad.GetTransform().SetPosition({0, 0, z});
            quad.GetTransform().SetRotation(QuatFromEulerDegrees({-90, 0, 0}));
            auto material = Flat(color);
            material->SetBlend(BlendMode::Alpha);
            quad.SetMaterial(material);
        };
        // Exactly one of the two calls for the near quad runs in each pass, either before or after
        // the far one is made.
        if (nearFirst) make(3, Color(1, 0, 0, 0.5f));
        make(6, Color(0, 0, 1, 0.5f));
        if (!nearFirst) make(3, Color(1, 0, 0, 0.5f));
        Renderer::DrawWorld(local, kSize, kSize, target.get());
        const glm::ivec4 p = PixelAt(target->ReadRGBA8(), kSize / 2, kSize / 2);
        // Blue first, then red over it: red 128, blue 64.
        EXPECT_NEAR(p.r, 128, 2) << "near made first: " << nearFirst;
        EXPECT_NEAR(p.b, 64, 2) << "near made first: " << nearFirst;
    }
}

// An overlay camera (the confetti one) that clears only depth draws over the main picture.
TEST_F(SceneTest, DepthOnlyCameraDrawsOverTheCameraBeforeIt) {
    AddMesh(MeshShape::Box, {-1.5f, 0, 6}, Color(1, 0, 0)).Object().SetLayer(0);
    MeshInstance& overlayOnly = AddMesh(MeshShape::Box, {1.5f, 0, 6}, Color(0, 1, 0));
    overlayOnly.Object().SetLayer(5);
    camera->SetCullingMask(~(1u << 5));
    SceneObject& second = world.CreateObject("Overlay");
    Camera& overlay = second.Add<Camera>();
    overlay.SetClear(CameraClear::DepthOnly);
    overlay.SetCullingMask(1u << 5);
    // Off for the first picture, which gives a baseline showing that the main camera does not draw
    // the layer 5 box.
    overlay.SetEnabled(false);
    const auto mainOnly = Draw();
    overlay.SetEnabled(true);  // enabled later, same depth: drawn after the main camera
    const auto both = Draw();
    EXPECT_EQ(Renderer::LastStats().cameras, 2);
    // Columns 28 and 68 fall on the left and right box, which stand at equal distances from the
    // centre.
    const int left = kSize / 2 - 20, right = kSize / 2 + 20;
    EXPECT_EQ(PixelAt(mainOnly, right, kSize / 2), glm::ivec4(0, 0, 0, 255));
    EXPECT_EQ(PixelAt(both, left, kSize / 2), glm::ivec4(255, 0, 0, 255));  // kept, not cleared
    EXPECT_EQ(PixelAt(both, right, kSize / 2), glm::ivec4(0, 255, 0, 255));
}

TEST_F(SceneTest, ParticlesAreDrawnOverTheBackground) {
    SceneObject& emitter = world.CreateObject("Spray");
    emitter.GetTransform().SetPosition({0, 0, 4});
    Particles& particles = emitter.Add<Particles>();
    // Clears anything the component started by itself, so the first picture shows the bare
    // background.
    particles.Stop(true);
    EXPECT_EQ(PixelAt(Draw(), kSize / 2, kSize / 2).r, 0);
    particles.Emit(1);
    // Nothing simulates between Emit and Draw, so the particle has neither moved nor faded yet.
    EXPECT_GT(PixelAt(Draw(), kSize / 2, kSize / 2).r, 150);
    EXPECT_EQ(Renderer::LastStats().particles, 1);
}

}  // namespace
}  // namespace engine
