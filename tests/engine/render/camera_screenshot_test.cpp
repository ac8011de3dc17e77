#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/screenshot.h"
#include "gl_test_context.h"

namespace engine {
namespace {

TEST(Camera, MainPrefersTheTaggedCameraThenTheFirstDrawn) {
    World world;
    Camera& overlay = world.CreateObject("Overlay").Add<Camera>();
    Camera& player = world.CreateObject("Player").Add<Camera>();
    EXPECT_EQ(Camera::Main(), &overlay);  // same depth: the one enabled first
    player.Object().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), &player);
    player.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &overlay);
    overlay.Object().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(Screenshot, WritesWhatIsOnTheScreenTopRowFirst) {
    test::RequireGl();
    World world;
    Camera& camera = world.CreateObject("Camera").Add<Camera>();
    camera.SetClear(CameraClear::Color);
    camera.SetClearColor(Color(0, 0, 1));
    const int w = 16, h = 8;
    Renderer::DrawWorld(world, w, h);
    // Paint the top half red straight into the window to tell the rows apart.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, h / 2, w, h / 2);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    const std::vector<std::uint8_t> pixels = Screenshot::ReadPixelsRGBA(w, h);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(w * h * 4));
    EXPECT_EQ(pixels[0], 255);                    // first row: the top, red
    EXPECT_EQ(pixels[(h - 1) * w * 4 + 2], 255);  // last row: the bottom, blue
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "snowroll_screenshot_test.png";
    Screenshot::WritePng(path, w, h, pixels);
    // Textures keep the bottom row first, so the decoded file flips back to GL order.
    const std::vector<std::uint8_t> decoded = Texture::FromFile(path.string(), "shot")->ReadRGBA8();
    std::vector<std::uint8_t> expected = pixels;
    Screenshot::FlipRows(expected, w, h);
    EXPECT_EQ(decoded, expected);
    EXPECT_THROW(Screenshot::WritePng("/nonexistent-folder/x.png", w, h, pixels), std::runtime_error);
    EXPECT_THROW(Screenshot::WritePng(path, w + 1, h, pixels), std::runtime_error);
}

// The showcase swaps the sky material and fog at run time; the next frame shows them.
TEST(RenderSettings, SkyMaterialAndFogChangeAtRunTime) {
    test::RequireGl();
    RenderSettings::Reset();
    World world;
    Camera& camera = world.CreateObject("Camera").Add<Camera>();
    RenderTarget target(8, 8, TextureFormat::RGBA8, true);
    auto centre = [&]() {
        Renderer::DrawWorld(world, 8, 8, &target);
        const auto p = target.ReadRGBA8();
        const std::size_t i = (4 * 8 + 4) * 4;
        return glm::ivec3(p[i], p[i + 1], p[i + 2]);
    };
    RenderSettings::SetFogEnabled(false);
    auto sky = std::make_shared<Material>(Shader::Find("Sky"));
    for (const char* name : {"_SkyTop", "_SkyHorizon", "_SkyBottom"}) sky->SetColor(name, Color(1, 0, 0));
    sky->SetColor("_SunColor", Color::Black());
    RenderSettings::SetSkyMaterial(sky);
    EXPECT_EQ(centre(), glm::ivec3(255, 0, 0));
    RenderSettings::SetFogEnabled(true);
    RenderSettings::SetFogColor(Color(0, 1, 0));
    const glm::ivec3 hazy = centre();  // looking at the horizon: the fog haze tints the sky
    EXPECT_GT(hazy.g, 150);
    RenderSettings::SetSkyMaterial(nullptr);  // back to the gradient
    RenderSettings::SetFogEnabled(false);
    RenderSettings::Current().skyTop = Color(0, 0, 1);
    camera.GetTransform().SetRotation(QuatFromEulerDegrees({-89, 0, 0}));
    const glm::ivec3 gradientTop = centre();
    EXPECT_GT(gradientTop.b, gradientTop.r + 100);
    RenderSettings::Reset();
}

TEST(RenderSettings, SceneComponentAppliesItsValuesWhenEnabled) {
    RenderSettings::Reset();
    World world;
    SceneObject& look = world.CreateObject("Look");
    look.SetActive(false);
    look.Add<RenderSettings>();
    RenderSettings::SetFogEnabled(false);
    look.SetActive(true);  // the component's defaults have fog on
    EXPECT_TRUE(RenderSettings::FogEnabled());
    RenderSettings::Reset();
}

}  // namespace
}  // namespace engine
