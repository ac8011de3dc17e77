#include "game/gameplay/tracks/track_brush.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/color.h"
#include "engine/render/graphics.h"

std::shared_ptr<engine::RenderTarget> TrackBrush::CreateSplatMap() {
    auto map =
        std::make_shared<engine::RenderTarget>(kSplatMapSize, kSplatMapSize, engine::TextureFormat::RGBA32F);
    // Float maps are read texel by texel by the ground shader; filtering is done there.
    map->SetFilter(engine::TextureFilter::Nearest);
    map->SetWrap(engine::TextureWrap::Clamp);
    map->Clear(engine::Color::White());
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

engine::RectInt TrackBrush::MarkRect(glm::vec2 uv, float size, int width, int height) {
    if (!std::isfinite(uv.x) || !std::isfinite(uv.y) || !std::isfinite(size)) return {};
    // The same radius as SnowDraw.frag, which never goes below half a texel.
    const float radius = std::max(size * kTexelsPerSize * static_cast<float>(width) / 1024.0f, 0.5f);
    const float reach = radius * kReach;
    const float cx = uv.x * static_cast<float>(width), cy = uv.y * static_cast<float>(height);
    // Bounds as doubles: a huge brush or a stray coordinate must not overflow an int.
    const auto clampToMap = [](double value, int limit) {
        return static_cast<int>(std::clamp(value, -1.0, static_cast<double>(limit) + 1.0));
    };
    const int x0 = clampToMap(std::floor(cx - reach) - 1.0, width);
    const int y0 = clampToMap(std::floor(cy - reach) - 1.0, height);
    const int x1 = clampToMap(std::ceil(cx + reach) + 1.0, width);
    const int y1 = clampToMap(std::ceil(cy + reach) + 1.0, height);
    return engine::RectInt{x0, y0, x1 - x0, y1 - y0}.ClippedTo(width, height);
}

engine::RectInt TrackBrush::Paint(engine::RenderTarget& splatMap, const engine::Material& drawMaterial,
                                  PaintMethod method) {
    const int width = splatMap.Width(), height = splatMap.Height();
    engine::RectInt area{0, 0, width, height};
    if (method == PaintMethod::BrushRectangle) {
        const glm::vec4 coordinate = drawMaterial.GetVector("_Coordinate");
        area = MarkRect({coordinate.x, coordinate.y}, ValueOrShaderDefault(drawMaterial, "_Size"), width,
                        height);
        if (area.IsEmpty()) return area;
    }
    auto temporary = engine::RenderTarget::GetTemporary(width, height, splatMap.Format());
    if (method == PaintMethod::BrushRectangle) {
        engine::Graphics::CopyRect(splatMap, *temporary, area);
        engine::Graphics::BlitRect(*temporary, splatMap, &drawMaterial, area);
    } else {
        engine::Graphics::Copy(splatMap, *temporary);
        engine::Graphics::Blit(*temporary, splatMap, &drawMaterial);
    }
    engine::RenderTarget::ReleaseTemporary(std::move(temporary));
    return area;
}
