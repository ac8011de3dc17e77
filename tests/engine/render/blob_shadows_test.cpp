/*
 * Checks how a renderer picks the blob shadow casters that matter for one mesh, first as geometry
 * and then in drawn pixels. The geometry tests compare CanReach and Select with a CPU copy of the
 * shader's shading formula, using fixed cases and then seeded random ones, and need no GL. The
 * drawing tests build a world with two panels that share one material, read a pixel at each
 * panel's centre, add casters one at a time and compare the readings. Render settings are shared
 * by the whole process, so the fixture resets them before and after each test.
 */
#include "engine/render/blob_shadows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_instance.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "gl_test_context.h"

namespace engine {
namespace {

// Same curve as GLSL smoothstep: 0 up to e0, 1 from e1 on, and an S-shaped rise between. It needs
// e0 < e1, since equal edges would divide by zero.
float SmoothStep(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// How much one caster darkens point p, as BlobShadow in Lighting.glsl works it out (0 is none).
float ShadeOf(const glm::vec4& caster, const glm::vec3& lightDir, const glm::vec3& p) {
    // The vector from p to the caster is split in two: its length along the way to the sun, and
    // what is left sideways of that line. With r = 0.5 the shade is full up to 0.15 sideways and
    // gone at 0.6, and it fades from 1 to 8 units along the ray.
    const glm::vec3 toLight = -lightDir;
    const glm::vec3 d = glm::vec3(caster) - p;
    const float r = caster.w;
    const float along = glm::dot(d, toLight);
    // A point level with the caster or on its sunny side gets no shade. The half radius of slack
    // keeps the caster from darkening the surface around its own centre.
    if (along < r * 0.5f) return 0.0f;
    const float off = glm::length(d - toLight * along);
    return (1.0f - SmoothStep(r * 0.3f, r * 1.2f, off)) * (1.0f - SmoothStep(r * 2.0f, r * 16.0f, along));
}

const glm::vec3 kDown{0.0f, -1.0f, 0.0f};

// Each case has a mesh sphere at the origin and a caster whose shadow, for radius 0.5, is 0.6 wide
// to each side and 8 long. The sphere's radius adds to both: a caster at x = 2.4 still reaches a
// sphere of 1.9, as 1.9 + 0.6 = 2.5, and one at height 8.9 still reaches a sphere of 1, as 8 + 1 =
// 9.
TEST(BlobShadows, ReachFollowsWhereTheShadowFalls) {
    struct Case {
        const char* name;
        glm::vec4 caster;
        glm::vec3 lightDir;
        glm::vec3 center;
        float radius;
        bool reaches;
    };
    // Under this sun the ray from (-3, 3, 0) passes through the origin, while the one from (0, 4,
    // 0) misses it by about 2.83, far more than the 0.6 + 0.5 that could touch.
    const glm::vec3 slanted = glm::normalize(glm::vec3(1.0f, -1.0f, 0.0f));
    const Case cases[] = {
        {"right above the mesh", {0, 2, 0, 0.5f}, kDown, {0, 0, 0}, 1.0f, true},
        {"above, beside the mesh", {5, 2, 0, 0.5f}, kDown, {0, 0, 0}, 1.0f, false},
        {"beside yet within the shadow's width", {2.4f, 2, 0, 0.5f}, kDown, {0, 0, 0}, 1.9f, true},
        {"below the mesh, the sun above", {0, -3, 0, 0.5f}, kDown, {0, 0, 0}, 1.0f, false},
        {"far above, past the shadow's length", {0, 20, 0, 0.5f}, kDown, {0, 0, 0}, 1.0f, false},
        {"just within the shadow's length", {0, 8.9f, 0, 0.5f}, kDown, {0, 0, 0}, 1.0f, true},
        {"slanted sun, shadow cast onto the mesh", {-3, 3, 0, 0.5f}, slanted, {0, 0, 0}, 0.5f, true},
        {"slanted sun, the mesh right below the caster", {0, 4, 0, 0.5f}, slanted, {0, 0, 0}, 0.5f, false},
        {"the mesh around its own caster", {0, 0, 0, 0.5f}, kDown, {0, 0, 0}, 0.5f, true},
        {"a caster of no size", {0, 2, 0, 0.0f}, kDown, {0, 0, 0}, 1.0f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlobShadows::CanReach(c.caster, c.lightDir, c.center, c.radius), c.reaches) << c.name;
    }
}

// No point inside a mesh's sphere may be darkened by a caster the selection dropped.
TEST(BlobShadows, NoDroppedCasterDarkensAnyPointOfTheMesh) {
    // A fixed seed repeats the same trials on each run, so a trial number in a failure message can
    // be looked up again.
    std::mt19937 random(17);
    std::uniform_real_distribution<float> coordinate(-6.0f, 6.0f), size(0.1f, 2.0f), unit(-1.0f, 1.0f);
    int shadedSamples = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        // Y stays at -1 before normalizing, so the light always points downwards and the vector
        // can't have zero length.
        glm::vec3 lightDir(unit(random) * 0.8f, -1.0f, unit(random) * 0.8f);
        lightDir = glm::normalize(lightDir);
        const glm::vec4 caster(coordinate(random), coordinate(random), coordinate(random), size(random));
        const glm::vec3 center(coordinate(random), coordinate(random), coordinate(random));
        const float radius = size(random) * 2.0f;
        const bool reaches = BlobShadows::CanReach(caster, lightDir, center, radius);
        for (int sample = 0; sample < 200; ++sample) {
            glm::vec3 offset(unit(random), unit(random), unit(random));
            // Offsets are drawn from a cube, and those outside the unit sphere are skipped so that
            // p stays within the mesh's sphere.
            if (glm::length(offset) > 1.0f) continue;
            const glm::vec3 p = center + offset * radius;
            if (ShadeOf(caster, lightDir, p) <= 0.0f) continue;
            ++shadedSamples;
            // Only one direction is checked: a shaded point demands that the caster was kept.
            // Keeping a caster that shades nothing passes here, as it costs work but not a wrong
            // picture.
            ASSERT_TRUE(reaches) << "trial " << trial << ": a dropped caster shades a point of the mesh";
        }
    }
    EXPECT_GT(shadedSamples, 2000);  // the random cases put plenty of points in shadow
}

TEST(BlobShadows, SelectKeepsTheOrderOfTheCastersThatReach) {
    const std::vector<glm::vec4> casters = {
        {0, 2, 0, 0.5f}, {9, 2, 0, 0.5f}, {0.5f, 3, 0, 0.5f}, {0, -2, 0, 0.5f}};
    // Select must replace what the list held, not add to it: with the old entry kept, the size
    // below would be 3.
    std::vector<glm::vec4> out = {{7, 7, 7, 7}};  // left over from a previous mesh
    BlobShadows::Select(casters, kDown, {0, 0, 0}, 1.0f, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], casters[0]);
    EXPECT_EQ(out[1], casters[2]);
}

// Two lit panels sharing one material, each with an unseen caster in front of it (the sun
// shines away from the camera, onto the panels), drawn into an RGBA8 target.
class BlobShadowDrawTest : public ::testing::Test {
protected:
    // Width and height of the target in pixels, also given to Screen so that WorldToScreen answers
    // in the target's own pixels.
    static constexpr int kSize = 96;
    // Layer of the casters, which the camera's culling mask leaves out. Without it the spheres
    // would be drawn in front of the very panel centres that the tests read.
    static constexpr int kHiddenLayer = 5;

    void SetUp() override {
        // The context must exist before the render target and the shader below are made.
        test::RequireGl();
        target = std::make_unique<RenderTarget>(kSize, kSize, TextureFormat::RGBA8, true);
        RenderSettings::Reset();
        RenderSettings::SetFogEnabled(false);
        Screen::SetSize(kSize, kSize);
        SceneObject& eye = world.CreateObject("Camera");
        camera = &eye.Add<Camera>();
        camera->SetClear(CameraClear::Color);
        camera->SetClearColor(Color::Black());
        camera->SetCullingMask(~(1u << kHiddenLayer));
        world.CreateObject("Sun").Add<Light>();  // travels along +Z, away from the camera
        lit = std::make_shared<Material>(Shader::Find("Lit"));
        for (float x : {-1.2f, 1.2f}) {
            SceneObject& panel = world.CreateObject("Panel");
            panel.GetTransform().SetPosition({x, 0.0f, 5.0f});
            panel.GetTransform().SetRotation(QuatFromEulerDegrees({-90, 0, 0}));
            MeshInstance& mesh = panel.Add<MeshInstance>();
            mesh.SetShape(MeshShape::Plane);
            mesh.SetSize({2.0f, 1.0f, 2.0f});
            mesh.SetMaterial(lit);
        }
    }
    void TearDown() override { RenderSettings::Reset(); }

    // Puts a hidden sphere one unit in front of the panel at x, on the sun's side. For a radius of
    // 0.4 ShadeOf gives almost full shade at that distance and none beyond 0.48 sideways, so the
    // other panel, 2.4 away, stays lit.
    void AddCaster(float x) {
        SceneObject& object = world.CreateObject("Caster");
        object.SetLayer(kHiddenLayer);
        object.GetTransform().SetPosition({x, 0.0f, 4.0f});
        MeshInstance& mesh = object.Add<MeshInstance>();
        mesh.SetShape(MeshShape::Sphere);
        mesh.SetRadius(0.4f);
        mesh.SetCastsShadow(true);
    }
    // Red of the pixel where the centre of the panel at x is drawn.
    int RedAtPanel(float x) {
        // Draws the world anew for each reading, so casters added since the last call count.
        Renderer::DrawWorld(world, kSize, kSize, target.get());
        const std::vector<std::uint8_t> rgba = target->ReadRGBA8();
        const glm::vec3 screen = camera->WorldToScreen({x, 0.0f, 5.0f});
        // Clamping keeps the index below inside the buffer even if the projected point lands on or
        // past the target's edge.
        const int px = std::clamp(static_cast<int>(screen.x), 0, kSize - 1);
        const int py = std::clamp(static_cast<int>(screen.y), 0, kSize - 1);
        return rgba[(static_cast<std::size_t>(py) * kSize + px) * 4];
    }

    World world;
    // Points at a component that belongs to world, so it is valid only as long as world is.
    Camera* camera = nullptr;
    std::shared_ptr<Material> lit;
    std::unique_ptr<RenderTarget> target;
};

TEST_F(BlobShadowDrawTest, EachPanelOfASharedMaterialShowsTheShadowCastOntoIt) {
    // Both lit values are taken before a caster exists, as the later readings are judged against
    // them.
    const int leftLit = RedAtPanel(-1.2f), rightLit = RedAtPanel(1.2f);
    // A panel that came out dark anyway would leave no room for the drop of 25 checked below.
    ASSERT_GT(leftLit, 60);
    AddCaster(-1.2f);
    const int leftShaded = RedAtPanel(-1.2f);
    EXPECT_LT(leftShaded, leftLit - 25);
    EXPECT_NEAR(RedAtPanel(1.2f), rightLit, 2);  // nothing falls on the other panel
    AddCaster(1.2f);
    EXPECT_LT(RedAtPanel(1.2f), rightLit - 25);  // drawn second, it still gets its own caster
    EXPECT_NEAR(RedAtPanel(-1.2f), leftShaded, 2);
}

}  // namespace
}  // namespace engine
