// While the window is not drawn this frame, draws into it are skipped and draws into render
// targets are not: a headless run skips its pictures but keeps what render targets carry.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/screenshot.h"
#include "gl_test_context.h"

namespace engine {
namespace {

constexpr int kSize = 64;  // the shared test window

// Reads the whole window back and picks pixel (32, 32), which starts at byte (32 × 64 + 32) × 4 =
// 8320.
glm::ivec4 WindowCentre() {
    const std::vector<std::uint8_t> rgba = Screenshot::ReadPixelsRGBA(kSize, kSize);
    const std::size_t i = (static_cast<std::size_t>(kSize / 2) * kSize + kSize / 2) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

// Calls GL directly, so it fills the window without going through Renderer. The bind must come
// first because glClear acts on whichever framebuffer is bound.
void ClearWindow(const Color& color) {
    RenderTarget::BindScreen(kSize, kSize);
    glClearColor(color.r, color.g, color.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

TEST(WindowDrawing, SkippedIntoTheWindowOnlyWhileItIsNotDrawn) {
    GlContext& context = test::RequireGl();
    // Switches window drawing back on when the test ends, even through an exception; the context
    // is shared, and later tests would otherwise have their window draws skipped.
    struct DrawnAgain {
        GlContext& context;
        ~DrawnAgain() { context.SetWindowDrawn(true); }
    } restore{context};
    RenderSettings::Reset();
    Screen::SetSize(kSize, kSize);
    World world;
    Camera& camera = world.CreateObject("Camera").Add<Camera>();
    camera.SetClear(CameraClear::Color);
    camera.SetClearColor(Color(1.0f, 0.0f, 0.0f));
    RenderTarget target(kSize, kSize, TextureFormat::RGBA8, true);
    target.Clear(Color(0.0f, 0.0f, 1.0f));

    // Three colours tell the outcomes apart: the window starts green, the target starts blue, and
    // the camera clears to red.
    ClearWindow(Color(0.0f, 1.0f, 0.0f));
    context.SetWindowDrawn(false);
    // Three different calls that end in the window; each one has to leave the green alone.
    Renderer::DrawWorld(world, kSize, kSize);
    Renderer::DrawCamera(world, camera, kSize, kSize);
    Renderer::DrawToWindow(world);
    EXPECT_EQ(WindowCentre(), glm::ivec4(0, 255, 0, 255)) << "the window was drawn into";
    Renderer::DrawWorld(world, kSize, kSize, &target);
    const std::vector<std::uint8_t> texels = target.ReadRGBA8();
    EXPECT_EQ(glm::ivec4(texels[0], texels[1], texels[2], texels[3]), glm::ivec4(255, 0, 0, 255))
        << "a render target must still be drawn";

    // The same call now turns the centre red, so the earlier green came from the switch and not
    // from a scene that draws nothing.
    context.SetWindowDrawn(true);
    Renderer::DrawToWindow(world);
    EXPECT_EQ(WindowCentre(), glm::ivec4(255, 0, 0, 255));
    RenderSettings::Reset();
}

}  // namespace
}  // namespace engine
