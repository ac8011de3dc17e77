#pragma once
// Stamps one brush mark of the snow track into a splat map through the draw material,
// either over the whole map or over the mark's bounding rectangle only; both leave the
// same texels, because the draw shader (Shaders/SnowDraw) keeps every texel outside the
// rectangle computed here and reads its source at the texel it writes.
#include <glm/glm.hpp>
#include <memory>

#include "engine/render/material.h"
#include "engine/render/render_target.h"

enum class PaintMethod { FullTexture, BrushRectangle };

class TrackBrush {
public:
    static constexpr int kSplatMapSize = 1024;      // texels a side of every splat map
    static constexpr float kTexelsPerSize = 40.0f;  // brush radius per unit of "_Size", on a 1024-wide map
    static constexpr float kReach = 1.5f;           // radii beyond which the shader changes nothing
    static constexpr int kSmallestCopy = 64;        // texels a side of the smallest pooled copy

    // A splat map cleared to untouched snow, reused from a level that has gone when one waits
    // (SplatMapPool): kSplatMapSize², no depth, in the texels SplatMapFormat chooses.
    static std::shared_ptr<engine::RenderTarget> CreateSplatMap();
    // A map straight from the driver, contents undefined; the pool's only source of maps. When
    // the driver refuses the chosen float target, the map is made in bytes (said once on stderr).
    static std::unique_ptr<engine::RenderTarget> NewSplatMap();

    // A 1×1 white texture: what a ground piece shows as its splat map before it has one.
    static std::shared_ptr<engine::Texture> CleanSnow();

    // The texels a mark of `size` at texture coordinate `uv` may change on a width × height
    // map, with one texel of margin, clipped to the map (empty when wholly outside). `axes`
    // is the draw material's "_MarkAxes" (this map's texel offsets to the mark's own).
    static engine::RectInt MarkRect(glm::vec2 uv, float size, int width, int height,
                                    const glm::mat2& axes = glm::mat2(1.0f));

    // Paints the mark that `drawMaterial`'s "_Coordinate", "_Size" and "_MarkAxes" describe
    // into `splatMap`: copies the texels the pass covers into a pooled temporary (the mark's
    // rectangle, rounded up to a power of two, or the whole map), then draws them back
    // through the material over that area. Sets the material's "_MapSize" and
    // "_SourceOrigin". Returns the area.
    static engine::RectInt Paint(engine::RenderTarget& splatMap, engine::Material& drawMaterial,
                                 PaintMethod method);

    // The side of the pooled copy for a pass `texels` wide or high: a power of two from
    // kSmallestCopy, so marks of every size share a handful of temporaries.
    static int CopySide(int texels);
};
