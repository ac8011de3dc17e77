#pragma once
// Stamps one brush mark of the snow track into a splat map through the draw material,
// either over the whole map or over the mark's bounding rectangle only; both leave the
// same texels, because the draw shader (Shaders/SnowDraw) keeps every texel outside the
// rectangle computed here and reads its source at the texel it writes.
#include "engine/render/material.h"
#include "engine/render/render_target.h"

enum class PaintMethod { FullTexture, BrushRectangle };

class TrackBrush {
public:
    static constexpr int kSplatMapSize = 1024;      // texels a side of every splat map
    static constexpr float kTexelsPerSize = 40.0f;  // brush radius per unit of "_Size", on a 1024-wide map
    static constexpr float kReach = 1.5f;           // radii beyond which the shader changes nothing

    // A fresh splat map: kSplatMapSize², four 32-bit floats, no depth, cleared to untouched snow.
    static std::shared_ptr<engine::RenderTarget> CreateSplatMap();

    // A 1×1 white texture: what a ground piece shows as its splat map before it has one.
    static std::shared_ptr<engine::Texture> CleanSnow();

    // The texels a mark of `size` at texture coordinate `uv` may change on a width × height
    // map, with one texel of margin, clipped to the map (empty when wholly outside).
    static engine::RectInt MarkRect(glm::vec2 uv, float size, int width, int height);

    // Paints the mark that `drawMaterial`'s "_Coordinate" and "_Size" describe into
    // `splatMap`: copies the map into a pooled temporary of the same size and format,
    // then draws it back through the material, over the method's area. Returns that area.
    static engine::RectInt Paint(engine::RenderTarget& splatMap, const engine::Material& drawMaterial,
                                 PaintMethod method);
};
