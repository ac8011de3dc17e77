// A trilinear texture builds its mipmaps when first drawn with, not when loaded: drawing it
// minified must still show the average of its texels, and new texels once they are uploaded.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/render/graphics.h"
#include "engine/render/render_target.h"
#include "engine/render/texture.h"
#include "gl_test_context.h"

namespace engine {
namespace {

constexpr int kSide = 64;

// One-texel black and white stripes: every mipmap level above the first is mid grey.
std::vector<std::uint8_t> Stripes() {
    std::vector<std::uint8_t> texels;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const std::uint8_t v = x % 2 ? 255 : 0;
            texels.insert(texels.end(), {v, v, v, 255});
        }
    return texels;
}

std::vector<std::uint8_t> Solid(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> texels;
    for (int i = 0; i < kSide * kSide; ++i) texels.insert(texels.end(), {r, g, b, 255});
    return texels;
}

// The first texel of the texture copied onto a 2 × 2 target: a 32:1 minification.
std::vector<std::uint8_t> DrawnSmall(const Texture& texture) {
    RenderTarget target(2, 2, TextureFormat::RGBA8);
    target.Clear(Color(0.0f, 1.0f, 0.0f, 1.0f));
    Graphics::Blit(texture, target);
    const std::vector<std::uint8_t> texels = target.ReadRGBA8();
    return {texels.begin(), texels.begin() + 4};
}

TEST(TextureMipmaps, MinifiedDrawShowsTheAverageAndFollowsUploads) {
    test::RequireGl();
    const auto texture = Texture::FromPixels(kSide, kSide, Stripes());
    texture->SetFilter(TextureFilter::Trilinear);

    const std::vector<std::uint8_t> grey = DrawnSmall(*texture);
    EXPECT_NEAR(grey[0], 128, 3) << "an incomplete texture draws black";
    EXPECT_NEAR(grey[1], 128, 3);
    EXPECT_EQ(grey[3], 255);

    const std::vector<std::uint8_t> red = Solid(200, 10, 30);
    texture->Upload(red.data());
    const std::vector<std::uint8_t> drawn = DrawnSmall(*texture);
    EXPECT_NEAR(drawn[0], 200, 2) << "mipmaps built before the upload are stale";
    EXPECT_NEAR(drawn[1], 10, 2);
    EXPECT_NEAR(drawn[2], 30, 2);
}

}  // namespace
}  // namespace engine
