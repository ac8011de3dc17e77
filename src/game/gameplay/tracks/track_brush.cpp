#include "game/gameplay/tracks/track_brush.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "engine/core/color.h"
#include "engine/render/graphics.h"
#include "game/gameplay/tracks/splat_map_format.h"
#include "game/gameplay/tracks/splat_map_pool.h"

std::shared_ptr<engine::RenderTarget> TrackBrush::CreateSplatMap() {
    return SplatMapPool::Acquire();
}

std::unique_ptr<engine::RenderTarget> TrackBrush::NewSplatMap() {
    const engine::TextureFormat chosen =
        SplatMapFormat::TextureFormatFor(SplatMapFormat::Choose(SplatMapFormat::OfCurrentContext()));
    std::unique_ptr<engine::RenderTarget> map;
    try {
        map = std::make_unique<engine::RenderTarget>(kSplatMapSize, kSplatMapSize, chosen);
    } catch (const std::runtime_error& refused) {
        if (chosen == engine::TextureFormat::RGBA8) throw;
        // A driver that lists the extension and still refuses the target: bytes draw everywhere.
        static bool told = false;
        if (!told) std::fprintf(stderr, "splat maps kept in bytes: %s\n", refused.what());
        told = true;
        map = std::make_unique<engine::RenderTarget>(kSplatMapSize, kSplatMapSize,
                                                     engine::TextureFormat::RGBA8);
    }
    // Maps are read texel by texel by the ground shader; filtering is done there.
    map->SetFilter(engine::TextureFilter::Nearest);
    map->SetWrap(engine::TextureWrap::Clamp);
    return map;
}

namespace {

// A value the material leaves unset shows the shader's default, so the rectangle must use it too.
float ValueOrShaderDefault(const engine::Material& material, const std::string& name) {
    if (material.HasValue(name)) return material.GetFloat(name);
    for (const auto& uniform : material.GetShader()->Values())
        if (uniform.name == name) return uniform.fallback.x;
    return 0.0f;
}

}  // namespace

std::shared_ptr<engine::Texture> TrackBrush::CleanSnow() {
    return engine::Texture::Solid(engine::Color::White());
}

engine::RectInt TrackBrush::MarkRect(glm::vec2 uv, float size, int width, int height, const glm::mat2& axes) {
    if (!std::isfinite(uv.x) || !std::isfinite(uv.y) || !std::isfinite(size)) return {};
    const float determinant = glm::determinant(axes);
    if (!std::isfinite(determinant) || std::abs(determinant) < 1e-6f) return {};
    // The same radius as SnowDraw.frag, which never goes below half a texel.
    const float radius = std::max(size * kTexelsPerSize * static_cast<float>(width) / 1024.0f, 0.5f);
    // The mark is a circle in the texels of the map it was measured in; here, an ellipse whose
    // bounding box has these half sides (exactly the radius for the identity).
    const glm::mat2 back = glm::inverse(axes);
    const float reachX = radius * kReach * std::hypot(back[0][0], back[1][0]);
    const float reachY = radius * kReach * std::hypot(back[0][1], back[1][1]);
    const float cx = uv.x * static_cast<float>(width), cy = uv.y * static_cast<float>(height);
    // Bounds as doubles: a huge brush or a stray coordinate must not overflow an int.
    const auto clampToMap = [](double value, int limit) {
        return static_cast<int>(std::clamp(value, -1.0, static_cast<double>(limit) + 1.0));
    };
    const int x0 = clampToMap(std::floor(cx - reachX) - 1.0, width);
    const int y0 = clampToMap(std::floor(cy - reachY) - 1.0, height);
    const int x1 = clampToMap(std::ceil(cx + reachX) + 1.0, width);
    const int y1 = clampToMap(std::ceil(cy + reachY) + 1.0, height);
    return engine::RectInt{x0, y0, x1 - x0, y1 - y0}.ClippedTo(width, height);
}

int TrackBrush::CopySide(int texels) {
    int side = kSmallestCopy;
    while (side < texels) side *= 2;
    return side;
}

engine::RectInt TrackBrush::Paint(engine::RenderTarget& splatMap, engine::Material& drawMaterial,
                                  PaintMethod method) {
    const int width = splatMap.Width(), height = splatMap.Height();
    drawMaterial.SetVector("_MapSize", {static_cast<float>(width), static_cast<float>(height), 0.0f, 0.0f});
    if (method == PaintMethod::FullTexture) {
        auto temporary = engine::RenderTarget::GetTemporary(width, height, splatMap.Format());
        splatMap.CopyRectTo(*temporary, {0, 0, width, height}, 0, 0);
        drawMaterial.SetVector("_SourceOrigin", {0.0f, 0.0f, 0.0f, 0.0f});
        engine::Graphics::Blit(*temporary, splatMap, &drawMaterial);
        engine::RenderTarget::ReleaseTemporary(std::move(temporary));
        return {0, 0, width, height};
    }
    const glm::vec4 coordinate = drawMaterial.GetVector("_Coordinate");
    const glm::vec4 axes = drawMaterial.HasValue("_MarkAxes") ? drawMaterial.GetVector("_MarkAxes")
                                                              : glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
    const engine::RectInt area =
        MarkRect({coordinate.x, coordinate.y}, ValueOrShaderDefault(drawMaterial, "_Size"), width, height,
                 glm::mat2(axes.x, axes.y, axes.z, axes.w));
    if (area.IsEmpty()) return area;
    // Only the texels under the pass are copied: a whole-map copy would cost a map's worth of
    // memory and bandwidth for a mark a few dozen texels wide.
    const int copyWidth = std::min(CopySide(area.width), width),
              copyHeight = std::min(CopySide(area.height), height);
    auto temporary = engine::RenderTarget::GetTemporary(copyWidth, copyHeight, splatMap.Format());
    splatMap.CopyRectTo(*temporary, area, 0, 0);
    drawMaterial.SetVector("_SourceOrigin",
                           {static_cast<float>(area.x), static_cast<float>(area.y), 0.0f, 0.0f});
    engine::Graphics::BlitRect(*temporary, splatMap, &drawMaterial, area);
    engine::RenderTarget::ReleaseTemporary(std::move(temporary));
    return area;
}
