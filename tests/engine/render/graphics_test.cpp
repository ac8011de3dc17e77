/*
 * Tests full-screen and rectangle passes between textures and render targets, the pool of
 * temporary targets and the clipping of rectangles. Most pass tests upload known floats, run a
 * pass and read the target back to compare each value with one worked out on the CPU. The brush
 * test instead paints the same marks in two ways and expects equal maps. Passes that read what
 * they write are refused, which is why the brush goes through a temporary copy.
 */
#include "engine/render/graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "gl_test_context.h"

namespace engine {
namespace {

// A brush like the snow tracks' one: adds a soft round mark of radius _Size texels at
// _Coordinate (uv), reading the source at the fragment's own texel.
const char* kBrushFragment = R"(
uniform sampler2D _MainTex;
uniform vec4 _Coordinate;
uniform float _Size;
uniform float _Strength;
in vec2 v_uv;
out vec4 fragColor;
void main() {
    ivec2 texel = ivec2(gl_FragCoord.xy);
    vec4 previous = texelFetch(_MainTex, texel, 0);
    vec2 uv = gl_FragCoord.xy / vec2(textureSize(_MainTex, 0));
    float d = distance(uv * vec2(textureSize(_MainTex, 0)), _Coordinate.xy * vec2(textureSize(_MainTex, 0)));
    float mark = clamp(1.0 - d / _Size, 0.0, 1.0) * _Strength;
    fragColor = previous + vec4(mark, mark * 0.5, 0.0, 0.0);
}
)";

// Builds a pass from the shared Blit.vert vertex stage and the given fragment source, so a test
// supplies only the per-pixel part.
std::shared_ptr<Shader> PassShader(const std::string& name, const std::string& fragment) {
    return std::make_shared<Shader>(name, Shader::ReadStage("Shaders/Blit.vert"),
                                    Shader::Stage{fragment, {name}});
}

// Gives each texel its own values, some negative and some far above 1, so a shifted, swapped or
// clamped texel shows up. Texel 3 is (1.5, -3, 1003, 0.125). The values are exact in a 32-bit
// float, which lets the copy tests compare with equality.
std::vector<float> Ramp(int w, int h) {
    std::vector<float> texels;
    for (int i = 0; i < w * h; ++i) texels.insert(texels.end(), {i * 0.5f, -1.0f * i, 1000.0f + i, 0.125f});
    return texels;
}

TEST(Graphics, FullPassThroughMaterialIntoFloatTarget) {
    test::RequireGl();
    const int w = 8, h = 4;
    const auto source = Texture::FromFloats(w, h, Ramp(w, h));
    Material material(PassShader("Scale", R"(
uniform sampler2D _MainTex;
uniform vec4 _Offset;
uniform float _Scale;
out vec4 fragColor;
void main() { fragColor = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0) * _Scale + _Offset; }
)"));
    material.SetFloat("_Scale", 2.0f);
    material.SetVector("_Offset", {1.0f, 2.0f, 3.0f, 4.0f});
    RenderTarget target(w, h, TextureFormat::RGBA32F);
    Graphics::Blit(*source, target, &material);
    const std::vector<float> in = Ramp(w, h), out = target.ReadFloats();
    ASSERT_EQ(out.size(), in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        // The offset is 1 to 4 by component, which i % 4 + 1 repeats: texel 3 goes from (1.5, -3,
        // 1003, 0.125) to (4, -4, 2009, 4.25).
        EXPECT_FLOAT_EQ(out[i], in[i] * 2.0f + static_cast<float>(i % 4 + 1)) << "component " << i;
    }
}

// Half floats keep what a snow track needs: heights above 1 and below 0, to about three
// significant digits, where a byte target would clip them to 0..1.
TEST(Graphics, AHalfFloatTargetKeepsValuesOutsideZeroToOne) {
    test::RequireGl();
    const int w = 4, h = 2;
    std::vector<float> texels;
    // Over the eight texels the first component climbs to 3.1 and the second falls to -3.5, both
    // outside what a byte target can hold.
    for (int i = 0; i < w * h; ++i)
        texels.insert(texels.end(), {1.35f + 0.25f * i, -0.5f * i, 0.001f * i, 0.5f});
    const auto source = Texture::FromFloats(w, h, texels);
    RenderTarget target(w, h, TextureFormat::RGBA16F);
    Graphics::Blit(*source, target);
    const std::vector<float> out = target.ReadFloats();
    ASSERT_EQ(out.size(), texels.size());
    // The relative part allows for half float rounding, about 0.003 at 3.1, and the absolute part
    // for values at or near zero.
    for (std::size_t i = 0; i < texels.size(); ++i)
        EXPECT_NEAR(out[i], texels[i], std::abs(texels[i]) * 1e-3f + 1e-4f) << "component " << i;
}

TEST(Graphics, PlainCopyAndRectCopyAreExact) {
    test::RequireGl();
    const int w = 16, h = 16;
    const auto source = Texture::FromFloats(w, h, Ramp(w, h));
    RenderTarget a(w, h, TextureFormat::RGBA32F), b(w, h, TextureFormat::RGBA32F);
    Graphics::Blit(*source, a);
    EXPECT_EQ(a.ReadFloats(), Ramp(w, h));
    // Texels outside the copied rectangle must still hold this zero afterwards.
    b.Clear(Color::Clear());
    Graphics::CopyRect(a, b, {4, 2, 3, 5});
    const std::vector<float> copied = b.ReadFloats(), full = Ramp(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The rectangle {4, 2, 3, 5} is x, y, width, height with the far edges left out, so it
            // covers x 4 to 6 and y 2 to 6.
            const bool inside = x >= 4 && x < 7 && y >= 2 && y < 7;
            const std::size_t i = static_cast<std::size_t>(y * w + x) * 4;
            // The third component is 1000 or more in every source texel, so a copied texel can't
            // be mistaken for a cleared one. Texel (4, 2) is number 36 and must read 1036.
            EXPECT_EQ(copied[i + 2], inside ? full[i + 2] : 0.0f) << x << "," << y;
        }
    }
}

// The brush painted over the whole map and over the brush's rectangle only must leave
// the same map, texel for texel, after a sequence of marks (some at the map's edges).
TEST(Graphics, RectangleBrushMatchesFullBrushExactly) {
    test::RequireGl();
    const int size = 128;
    Material brush(PassShader("Brush", kBrushFragment));
    brush.SetFloat("_Strength", 0.7f);
    RenderTarget full(size, size, TextureFormat::RGBA32F), rect(size, size, TextureFormat::RGBA32F);
    full.Clear(Color::Clear());
    rect.Clear(Color::Clear());
    struct Mark {
        float u, v, sizeTexels;
    };
    // The marks overlap, run over the map's edges and include one of radius 0.6, smaller than a
    // texel. That one still lands, as its centre (38.4, 89.6) is about 0.14 from the texel centre
    // (38.5, 89.5).
    const Mark marks[] = {{0.5f, 0.5f, 6.0f}, {0.52f, 0.51f, 6.3f},  {0.01f, 0.99f, 9.0f},
                          {0.3f, 0.7f, 0.6f}, {0.999f, 0.0f, 12.5f}, {0.25f, 0.25f, 3.0f}};
    for (const Mark& m : marks) {
        brush.SetVector("_Coordinate", {m.u, m.v, 0, 0});
        brush.SetFloat("_Size", m.sizeTexels);
        auto temp = RenderTarget::GetTemporary(size, size, TextureFormat::RGBA32F);
        // The brush adds to what was there, so it must read the old map from a copy while it
        // writes the new one.
        Graphics::Copy(full, *temp);
        Graphics::Blit(*temp, full, &brush);
        // The rectangle must hold every texel the mark can touch, and the extra texel makes up for
        // rounding the centre down. The first mark gives r = 7 and the area {57, 57, 15, 15}. The
        // third starts at x = 1 - 10 = -9, so both calls below must cope with an area that leaves
        // the map.
        const int r = static_cast<int>(std::ceil(m.sizeTexels)) + 1;
        const RectInt area{static_cast<int>(m.u * size) - r, static_cast<int>(m.v * size) - r, 2 * r + 1,
                           2 * r + 1};
        // Only the area is refreshed in the temporary, which is enough because the brush reads no
        // texel but the one it writes.
        Graphics::CopyRect(rect, *temp, area);
        Graphics::BlitRect(*temp, rect, &brush, area);
        RenderTarget::ReleaseTemporary(temp);
    }
    const std::vector<float> a = full.ReadFloats(), b = rect.ReadFloats();
    // Exact equality is fair, since the shader works from gl_FragCoord, which is the same for a
    // texel whichever way the pass covers it.
    ASSERT_EQ(a, b);
    // Two empty maps would be equal too. The first mark alone adds up to roughly 40, well past the
    // limit.
    float painted = 0.0f;
    for (float v : a) painted += v;
    EXPECT_GT(painted, 10.0f);  // the marks really landed
}

TEST(Graphics, RefusesPassesThatWouldReadWhatTheyWrite) {
    test::RequireGl();
    RenderTarget a(8, 8, TextureFormat::RGBA32F), b(16, 8, TextureFormat::RGBA32F);
    // The calls are wrapped in functions so that one loop can run each and name the one that
    // failed to throw.
    const std::pair<const char*, std::function<void()>> misuses[] = {
        {"blit onto itself", [&] { Graphics::Blit(a, a); }},
        {"rect blit onto itself",
         [&] {
             Graphics::BlitRect(a, a, nullptr, {0, 0, 2, 2});
         }},
        {"copy onto itself", [&] { Graphics::Copy(a, a); }},
        {"copy between sizes", [&] { Graphics::Copy(a, b); }},
    };
    for (const auto& [what, call] : misuses) EXPECT_THROW(call(), std::invalid_argument) << what;
}

TEST(RenderTarget, TemporaryPoolReusesMatchingTargets) {
    test::RequireGl();
    // The pool is shared by the process and may hold targets from earlier tests, which would upset
    // the counts below.
    RenderTarget::ClearPool();
    auto first = RenderTarget::GetTemporary(32, 32, TextureFormat::RGBA32F);
    RenderTarget* raw = first.get();
    RenderTarget::ReleaseTemporary(first);
    RenderTarget::ReleaseTemporary(first);  // a second release must not list it twice
    EXPECT_EQ(RenderTarget::PooledCount(), 1u);
    // Same size but another format, so the pooled target must not be handed out and stays for the
    // next matching request.
    auto other = RenderTarget::GetTemporary(32, 32, TextureFormat::RGBA8);
    EXPECT_NE(other.get(), raw);
    auto again = RenderTarget::GetTemporary(32, 32, TextureFormat::RGBA32F);
    EXPECT_EQ(again.get(), raw);
    EXPECT_EQ(RenderTarget::PooledCount(), 0u);
}

TEST(RectInt, ClippedToTexture) {
    struct Case {
        RectInt in, expected;
    };
    // With a limit of 64, {-3, -2, 10, 10} ends at 7 and 8, so it loses 3 columns and 2 rows. A
    // rectangle wholly to the right keeps its height of 5 but gets x = 64 and width 0, never a
    // negative one.
    const Case cases[] = {{{-3, -2, 10, 10}, {0, 0, 7, 8}},
                          {{60, 60, 10, 10}, {60, 60, 4, 4}},
                          {{70, 0, 5, 5}, {64, 0, 0, 5}},
                          {{5, 6, 7, 8}, {5, 6, 7, 8}}};
    for (const Case& c : cases) EXPECT_EQ(c.in.ClippedTo(64, 64), c.expected);
}

}  // namespace
}  // namespace engine
