// The brush pass: painting only each mark's rectangle leaves the same splat map as
// painting the whole map, texel for texel, and a mark changes nothing outside it.
#include "game/gameplay/tracks/track_brush.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/shader.h"
#include "tracks_fixture.h"

namespace {

using tracks_test::Channel;

struct Mark {
    float u, v, size, strength;
};

void Stamp(engine::RenderTarget& map, engine::Material& brush, const Mark& m, PaintMethod method) {
    brush.SetVector("_Coordinate", {m.u, m.v, 0, 0});
    brush.SetFloat("_Size", m.size);
    brush.SetFloat("_Strength", m.strength);
    TrackBrush::Paint(map, brush, method);
}

class TrackBrushTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { tracks_test::RequireGl(); }
};

TEST_F(TrackBrushTest, RectanglePaintingLeavesTheSameMapAsFullPainting) {
    engine::Material brush(engine::Shader::Find("SnowDraw"));
    auto full = TrackBrush::CreateSplatMap(), rect = TrackBrush::CreateSplatMap();
    std::vector<Mark> marks;
    // A winding run growing from a small ball to the capped brush, overlapping marks
    // (ridges meeting grooves), a few off the edges and one on a corner.
    for (int i = 0; i < 60; ++i) {
        const float t = static_cast<float>(i) / 59.0f;
        marks.push_back(
            {0.5f + 0.48f * std::sin(t * 11.0f), -0.02f + t * 1.05f, 0.2f + t * 2.5f, 0.5f + t * 4.5f});
    }
    marks.push_back({0.0f, 0.0f, 1.0f, 5.0f});
    marks.push_back({1.0f, 1.0f, 10.0f, 3.0f});
    marks.push_back({0.3f, 0.3f, 0.0f, 5.0f});  // the half-texel minimum
    for (const Mark& m : marks) {
        Stamp(*full, brush, m, PaintMethod::FullTexture);
        Stamp(*rect, brush, m, PaintMethod::BrushRectangle);
    }
    const std::vector<float> a = full->ReadFloats(), b = rect->ReadFloats();
    ASSERT_EQ(a.size(), b.size());
    std::size_t differing = 0, grooved = 0, ridged = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) {
        for (int c = 0; c < 4; ++c) differing += a[i + c] != b[i + c];
        grooved += a[i] < 0.9f;
        ridged += a[i] > 1.0f;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_GT(grooved, 20000u);  // the track really is there, with its ridges
    EXPECT_GT(ridged, 1000u);
}

TEST_F(TrackBrushTest, AMarkPressesItsCentreAndChangesNothingOutsideItsRectangle) {
    struct Case {
        Mark mark;
        bool onMap;
    };
    const Case cases[] = {
        {{0.5f, 0.5f, 0.5f, 1.0f}, true},
        {{0.1f, 0.9f, 2.0f, 5.0f}, true},
        {{0.0f, 0.5f, 1.0f, 2.0f}, true},    // half off the left edge
        {{-0.5f, 0.5f, 1.0f, 2.0f}, false},  // wholly off the map
    };
    engine::Material brush(engine::Shader::Find("SnowDraw"));
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mark at " << c.mark.u << ", " << c.mark.v);
        auto map = TrackBrush::CreateSplatMap();
        Stamp(*map, brush, c.mark, PaintMethod::FullTexture);
        const engine::RectInt area = TrackBrush::MarkRect({c.mark.u, c.mark.v}, c.mark.size, 1024, 1024);
        EXPECT_EQ(area.IsEmpty(), !c.onMap);
        const std::vector<float> texels = map->ReadFloats();
        std::size_t changedOutside = 0, changedInside = 0;
        for (int y = 0; y < 1024; ++y) {
            for (int x = 0; x < 1024; ++x) {
                const bool inside =
                    x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
                bool changed = false;
                for (int ch = 0; ch < 4; ++ch) changed |= Channel(texels, 1024, x, y, ch) != 1.0f;
                (inside ? changedInside : changedOutside) += changed;
            }
        }
        EXPECT_EQ(changedOutside, 0u);
        if (!c.onMap) continue;
        EXPECT_GT(changedInside, 0u);
        const int cx = std::clamp(static_cast<int>(c.mark.u * 1024), 0, 1023);
        const int cy = std::clamp(static_cast<int>(c.mark.v * 1024), 0, 1023);
        EXPECT_LT(Channel(texels, 1024, cx, cy, 0), 1.0f);  // pressed down
        EXPECT_LT(Channel(texels, 1024, cx, cy, 1), 1.0f);  // compacted
        EXPECT_EQ(Channel(texels, 1024, cx, cy, 2), 1.0f);  // b and a kept
        EXPECT_EQ(Channel(texels, 1024, cx, cy, 3), 1.0f);
    }
}

TEST(TrackBrushRect, CoversTheMarksReachAndStaysOnTheMap) {
    struct Case {
        glm::vec2 uv;
        float size;
        engine::RectInt rect;
    };
    // Radius size × 40 texels (1024 wide), reach 1.5 radii, one texel of margin.
    const Case cases[] = {
        {{0.5f, 0.5f}, 0.5f, {481, 481, 62, 62}},
        {{0.5f, 0.25f}, 1.0f, {451, 195, 122, 122}},
        {{0.0f, 0.0f}, 0.5f, {0, 0, 31, 31}},
        {{1.0f, 1.0f}, 0.5f, {993, 993, 31, 31}},
        {{0.5f, 0.5f}, 10.0f, {0, 0, 1024, 1024}},  // the capped brush covers the whole map
        {{2.0f, 0.5f}, 1.0f, {0, 0, 0, 0}},
        {{0.5f, 0.5f}, 1e30f, {0, 0, 1024, 1024}},  // no integer overflow
        {{NAN, 0.5f}, 1.0f, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const engine::RectInt r = TrackBrush::MarkRect(c.uv, c.size, 1024, 1024);
        if (c.rect.IsEmpty()) {
            EXPECT_TRUE(r.IsEmpty()) << c.uv.x << "," << c.uv.y;
            continue;
        }
        EXPECT_EQ(r, c.rect) << c.uv.x << "," << c.uv.y << " size " << c.size << ": got " << r.x << "," << r.y
                             << " " << r.width << "x" << r.height;
    }
}

TEST_F(TrackBrushTest, AFreshMapIsUntouchedSnowAndPaintingReturnsThePooledTexture) {
    engine::RenderTarget::ClearPool();
    auto map = TrackBrush::CreateSplatMap();
    const std::vector<float> texels = map->ReadFloats();
    EXPECT_TRUE(std::all_of(texels.begin(), texels.end(), [](float f) { return f == 1.0f; }));
    engine::Material brush(engine::Shader::Find("SnowDraw"));
    for (int i = 0; i < 3; ++i) Stamp(*map, brush, {0.5f, 0.5f, 1.0f, 1.0f}, PaintMethod::BrushRectangle);
    EXPECT_EQ(engine::RenderTarget::PooledCount(), 1u);  // one temporary, reused and given back
}

}  // namespace
