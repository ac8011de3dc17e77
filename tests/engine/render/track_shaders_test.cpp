#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/light.h"
#include "engine/render/mesh_instance.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "gl_test_context.h"

namespace engine {
namespace {

// The rectangle TrackDraw.frag promises to confine a mark to: 1.5 × _Size × 40 texels
// (of a 1024-wide map) around the centre, plus a texel of margin for rounding.
RectInt MarkRect(float u, float v, float size, int mapSize) {
    const float r = 1.5f * std::max(size * 40.0f * static_cast<float>(mapSize) / 1024.0f, 0.5f);
    const int x0 = static_cast<int>(std::floor(u * mapSize - r)) - 1,
              y0 = static_cast<int>(std::floor(v * mapSize - r)) - 1;
    const int x1 = static_cast<int>(std::ceil(u * mapSize + r)) + 1,
              y1 = static_cast<int>(std::ceil(v * mapSize + r)) + 1;
    return {x0, y0, x1 - x0, y1 - y0};
}

struct Mark {
    float u, v, size, strength;
};

void Paint(RenderTarget& map, const Material& brush, bool rectangleOnly, const Mark& m) {
    Material local = brush;
    local.SetVector("_Coordinate", {m.u, m.v, 0, 0});
    local.SetFloat("_Size", m.size);
    local.SetFloat("_Strength", m.strength);
    auto temp = RenderTarget::GetTemporary(map.Width(), map.Height(), TextureFormat::RGBA32F);
    if (rectangleOnly) {
        const RectInt area = MarkRect(m.u, m.v, m.size, map.Width());
        Graphics::CopyRect(map, *temp, area);
        Graphics::BlitRect(*temp, map, &local, area);
    } else {
        Graphics::Copy(map, *temp);
        Graphics::Blit(*temp, map, &local);
    }
    RenderTarget::ReleaseTemporary(temp);
}

// The game's own brush, painted mark by mark over the whole map and over each mark's
// rectangle only, leaves the same splat map texel for texel.
TEST(TrackShaders, RectangleAndFullPaintingGiveTheSameSplatMap) {
    test::RequireGl();
    const int size = 256;
    const Material brush(Shader::Find("TrackDraw"));
    RenderTarget full(size, size, TextureFormat::RGBA32F), rect(size, size, TextureFormat::RGBA32F);
    full.Clear(Color::Clear());
    rect.Clear(Color::Clear());
    std::vector<Mark> marks;
    for (int i = 0; i < 40; ++i) {  // a wavy track from bottom to top, growing, running off the edge
        const float t = static_cast<float>(i) / 39.0f;
        marks.push_back({0.5f + 0.45f * std::sin(t * 9.0f), t * 1.02f, 0.3f + t * 1.2f, 1.0f + t * 3.0f});
    }
    marks.push_back({0.0f, 0.0f, 0.5f, 5.0f});  // on a corner
    for (const Mark& m : marks) {
        Paint(full, brush, false, m);
        Paint(rect, brush, true, m);
    }
    const std::vector<float> a = full.ReadFloats(), b = rect.ReadFloats();
    ASSERT_EQ(a.size(), b.size());
    std::size_t differing = 0, painted = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) ++differing;
        if (i % 4 == 0 && a[i] > 0.0f) ++painted;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(painted, 2000u);  // the track really is there
}

TEST(TrackShaders, AMarkPacksItsCentreRaisesARimAndLeavesTheRestAlone) {
    test::RequireGl();
    const int size = 128;
    const Material brush(Shader::Find("TrackDraw"));
    RenderTarget map(size, size, TextureFormat::RGBA32F);
    std::vector<float> start(static_cast<std::size_t>(size) * size * 4);
    for (std::size_t i = 0; i < start.size(); ++i) start[i] = (i % 4 >= 2) ? 0.25f : 0.0f;  // b, a preset
    const auto initial = Texture::FromFloats(size, size, start);
    Graphics::Blit(*initial, map);
    Paint(map, brush, false, {0.5f, 0.5f, 1.0f, 2.0f});  // radius 5 texels at this width: 1 × 40 × 128 / 1024
    const std::vector<float> texels = map.ReadFloats();
    auto at = [&](int x, int y, int channel) {
        return texels[(static_cast<std::size_t>(y) * size + x) * 4 + channel];
    };
    EXPECT_GT(at(64, 64, 0), 0.5f);      // packed centre
    EXPECT_GT(at(64 + 5, 64, 1), 0.0f);  // rim at the radius
    EXPECT_EQ(at(64, 64, 2), 0.25f);     // b and a kept
    EXPECT_EQ(at(64, 64, 3), 0.25f);
    const RectInt area = MarkRect(0.5f, 0.5f, 1.0f, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool inside =
                x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
            if (inside) continue;
            ASSERT_EQ(at(x, y, 0), 0.0f) << x << "," << y;
            ASSERT_EQ(at(x, y, 1), 0.0f) << x << "," << y;
        }
    }
}

// On screen the track reads as darker snow than the untouched ground around it.
TEST(TrackShaders, GroundShowsThePaintedTrackDarker) {
    test::RequireGl();
    RenderSettings::Reset();
    RenderSettings::SetFogEnabled(false);
    World world;
    Camera& camera = world.CreateObject("Camera").Add<Camera>();
    camera.GetTransform().SetPosition({0, 6, 0});
    camera.GetTransform().SetRotation(QuatFromEulerDegrees({90, 0, 0}));  // straight down
    world.CreateObject("Sun").Add<Light>().GetTransform().SetRotation(QuatFromEulerDegrees({60, 20, 0}));
    MeshInstance& ground = world.CreateObject("Ground").Add<MeshInstance>();
    ground.SetShape(MeshShape::Plane);
    ground.SetSize({4, 1, 4});
    auto material = std::make_shared<Material>(Shader::Find("Ground"));
    auto splat = std::make_shared<RenderTarget>(256, 256, TextureFormat::RGBA32F);
    splat->Clear(Color::Clear());
    const Material brush(Shader::Find("TrackDraw"));
    for (int i = 0; i <= 50; ++i)
        Paint(*splat, brush, false, {0.5f, i / 50.0f, 1.0f, 3.0f});  // along +Z, the middle
    material->SetTexture("_Splat", splat);
    ground.SetMaterial(material);
    RenderTarget target(64, 64, TextureFormat::RGBA8, true);
    Renderer::DrawWorld(world, 64, 64, &target);
    const auto pixels = target.ReadRGBA8();
    auto brightness = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * 64 + x) * 4;
        return pixels[i] + pixels[i + 1] + pixels[i + 2];
    };
    // The track runs along world +Z, which is screen up-down here; compare its middle with the sides.
    EXPECT_LT(brightness(32, 32) + 60, brightness(8, 32));
    EXPECT_LT(brightness(32, 32) + 60, brightness(56, 32));
    RenderSettings::Reset();
}

}  // namespace
}  // namespace engine
