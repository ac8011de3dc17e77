// The splat maps' texels follow what the context can draw into: four floats on desktop GL and
// where GL ES or WebGL 2 lists EXT_color_buffer_float, bytes where it does not.
#include "game/gameplay/tracks/splat_map_format.h"

#include <gtest/gtest.h>

#include "tracks_fixture.h"

namespace {

TEST(SplatMapFormat, TheBestDrawableTexelsAreChosenAndKeptInAFormatTheEngineHas) {
    struct Case {
        const char* context;
        ColorBufferSupport support;
        SplatTexels texels;
        engine::TextureFormat format;
    };
    const Case cases[] = {
        {"desktop GL", {true, false, false}, SplatTexels::Float32, engine::TextureFormat::RGBA32F},
        {"GL ES with float colour buffers",
         {false, true, false},
         SplatTexels::Float32,
         engine::TextureFormat::RGBA32F},
        {"GL ES with both extensions",
         {false, true, true},
         SplatTexels::Float32,
         engine::TextureFormat::RGBA32F},
        {"GL ES with half floats only",
         {false, false, true},
         SplatTexels::Float16,
         engine::TextureFormat::RGBA16F},
        {"GL ES with neither", {false, false, false}, SplatTexels::Bytes, engine::TextureFormat::RGBA8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.context);
        const SplatTexels texels = SplatMapFormat::Choose(c.support);
        EXPECT_EQ(texels, c.texels);
        EXPECT_EQ(SplatMapFormat::TextureFormatFor(texels), c.format);
    }
}

// The test context is desktop GL: its maps are the float ones the ground shader reads exactly.
TEST(SplatMapFormat, ADesktopContextGetsFloatMaps) {
    tracks_test::RequireGl();
    EXPECT_TRUE(SplatMapFormat::OfCurrentContext().desktopGl);
    EXPECT_EQ(TrackBrush::NewSplatMap()->Format(), engine::TextureFormat::RGBA32F);
}

}  // namespace
