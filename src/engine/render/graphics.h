#pragma once
// Whole-texture and rectangle draws between textures and render targets: the passes
// that paint into maps (snow tracks) and copy them.
//
// A pass binds the source as "_MainTex" with "_MainTex_TexelSize" = (1/w, 1/h, w, h) and
// "_Rect" = the covered part of the destination in 0..1 (x0, y0, x1, y1); the shader's
// vertex stage includes BlitVertex.glsl. A pass that reads its source with texelFetch at
// ivec2(gl_FragCoord.xy) writes the same texels whether it covers the whole target or
// only a rectangle of it, so a small brush can be drawn at the cost of its rectangle.
#include <memory>

#include "engine/render/material.h"
#include "engine/render/render_target.h"

namespace engine {

class Graphics {
public:
    // Draws `source` over all of `destination` through `material` (a plain copy when null);
    // throws std::invalid_argument when source and destination are the same texture.
    static void Blit(const Texture& source, RenderTarget& destination, const Material* material = nullptr);
    // The same pass limited to `rect` of the destination (clipped to it); texels outside keep their values.
    static void BlitRect(const Texture& source, RenderTarget& destination, const Material* material,
                         RectInt rect);
    // Exact texel copy between targets of the same size (no shader, no filtering).
    static void Copy(const RenderTarget& source, RenderTarget& destination);
    // The texels of `rect` only (clipped); both targets must have the same size.
    static void CopyRect(const RenderTarget& source, RenderTarget& destination, RectInt rect);
    // Draws the unit quad (0,0)-(1,1) in attribute 0; for passes that set their own shader.
    static void DrawQuad();
    // The shader of a plain copy ("Shaders/Blit").
    static const std::shared_ptr<Shader>& CopyShader();
};

}  // namespace engine
