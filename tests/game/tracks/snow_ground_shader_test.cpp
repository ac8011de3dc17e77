// The ground as a player sees it: seen from above, a painted groove reads darker than
// the snow around it, its ridge lighter, and a piece with no map bound shows clean snow.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_instance.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "game/gameplay/tracks/track_brush.h"
#include "tracks_fixture.h"

namespace {

constexpr int kPixels = 96;

class SnowGroundShaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { tracks_test::RequireGl(); }
    void SetUp() override {
        engine::RenderSettings::Reset();
        engine::RenderSettings::SetFogEnabled(false);
        engine::Camera& camera = world.CreateObject("Camera").Add<engine::Camera>();
        camera.GetTransform().SetPosition({0, 3.2f, 0});  // the 4 × 4 plane fills the view
        camera.GetTransform().SetRotation(engine::QuatFromEulerDegrees({90, 0, 0}));  // straight down
        world.CreateObject("Sun").Add<engine::Light>().GetTransform().SetRotation(
            engine::QuatFromEulerDegrees({60, 30, 0}));
        ground = &world.CreateObject("Ground").Add<engine::MeshInstance>();
        ground->SetShape(engine::MeshShape::Plane);
        ground->SetSize({4, 1, 4});
        ground->SetMaterial(
            std::make_shared<engine::Material>(*engine::Material::Load("Materials/SnowGround")));
    }
    void TearDown() override { engine::RenderSettings::Reset(); }

    // Brightness (r + g + b) of each pixel of the view.
    std::vector<int> Draw() {
        engine::RenderTarget target(kPixels, kPixels, engine::TextureFormat::RGBA8, true);
        engine::Renderer::DrawWorld(world, kPixels, kPixels, &target);
        const std::vector<std::uint8_t> rgba = target.ReadRGBA8();
        std::vector<int> brightness(kPixels * kPixels);
        for (std::size_t i = 0; i < brightness.size(); ++i)
            brightness[i] = rgba[i * 4] + rgba[i * 4 + 1] + rgba[i * 4 + 2];
        return brightness;
    }
    // Mean brightness of a column band of the view.
    static double Band(const std::vector<int>& b, int x0, int x1) {
        double sum = 0;
        int n = 0;
        for (int y = kPixels / 4; y < 3 * kPixels / 4; ++y)
            for (int x = x0; x < x1; ++x, ++n) sum += b[y * kPixels + x];
        return sum / n;
    }

    engine::World world;
    engine::MeshInstance* ground = nullptr;
};

TEST_F(SnowGroundShaderTest, AGrooveReadsDarkerThanTheSnowBesideIt) {
    // A track along one axis of the map through its middle, as a rolling ball leaves it.
    auto map = TrackBrush::CreateSplatMap();
    engine::Material brush(engine::Shader::Find("SnowDraw"));
    for (int i = 0; i <= 200; ++i) {
        brush.SetVector("_Coordinate", {0.5f, i / 200.0f, 0, 0});
        brush.SetFloat("_Size", 2.0f);
        brush.SetFloat("_Strength", 1.5f);
        TrackBrush::Paint(*map, brush, PaintMethod::BrushRectangle);
    }
    // Drawn after the painting too, as in the game, where every frame follows some paints.
    const std::vector<int> clean = Draw();
    ground->GetMaterial()->SetTexture("_Splat", map);
    const std::vector<int> tracked = Draw();
    // The map's v runs along one screen axis; find which: the centre line that changed
    // all along its length is the track.
    double changedRows = 0, changedColumns = 0;
    for (int i = 0; i < kPixels; ++i) {
        changedColumns += std::abs(tracked[(kPixels / 2) * kPixels + i] - clean[(kPixels / 2) * kPixels + i]);
        changedRows += std::abs(tracked[i * kPixels + kPixels / 2] - clean[i * kPixels + kPixels / 2]);
    }
    ASSERT_GT(changedRows + changedColumns, 0.0);
    // Sample across the track: the middle of the view against its outer quarters.
    auto at = [&](const std::vector<int>& b, int across, int along) {
        return changedRows > changedColumns ? b[along * kPixels + across] : b[across * kPixels + along];
    };
    double middle = 0, outside = 0, cleanMiddle = 0;
    for (int along = kPixels / 4; along < 3 * kPixels / 4; ++along) {
        middle += at(tracked, kPixels / 2, along);
        outside += at(tracked, 12, along) + at(tracked, kPixels - 13, along);
        cleanMiddle += at(clean, kPixels / 2, along);
    }
    outside /= 2;
    EXPECT_LT(middle + 40.0 * kPixels / 2, outside);  // clearly darker, not a faint tint
    EXPECT_LT(middle + 40.0 * kPixels / 2, cleanMiddle);
    // Far from the track the ground is as it was.
    EXPECT_NEAR(at(tracked, 2, kPixels / 2), at(clean, 2, kPixels / 2), 3);
}

TEST_F(SnowGroundShaderTest, APieceWithoutAMapShowsTheSameSnowAsAFreshMap) {
    // What a material shows for a texture it was never given: plain white.
    ground->GetMaterial()->SetTexture("_Splat", engine::Texture::Solid(engine::Color::White()));
    const std::vector<int> unbound = Draw();
    ground->GetMaterial()->SetTexture("_Splat", TrackBrush::CreateSplatMap());
    const std::vector<int> fresh = Draw();
    ASSERT_EQ(unbound.size(), fresh.size());
    int differing = 0;
    for (std::size_t i = 0; i < fresh.size(); ++i) differing += std::abs(unbound[i] - fresh[i]) > 3;
    EXPECT_EQ(differing, 0);
    EXPECT_GT(Band(fresh, 0, kPixels), 300.0);  // lit snow, not a black or missing surface
}

}  // namespace
