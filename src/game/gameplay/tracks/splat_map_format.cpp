/*
 * Turns what the current GL context can draw into a texture format for splat maps: the extensions
 * are read, the best texel kind is chosen from them, and that is mapped to an engine format.
 */
#include "game/gameplay/tracks/splat_map_format.h"

#include <epoxy/gl.h>

SplatTexels SplatMapFormat::Choose(const ColorBufferSupport& support) {
    // On desktop GL the extension flags don't matter, so they may be false there.
    if (support.desktopGl || support.float32) return SplatTexels::Float32;
    if (support.float16) return SplatTexels::Float16;
    return SplatTexels::Bytes;
}

ColorBufferSupport SplatMapFormat::OfCurrentContext() {
    ColorBufferSupport support;
    support.desktopGl = epoxy_is_desktop_gl();
    support.float32 = epoxy_has_gl_extension("GL_EXT_color_buffer_float");
    support.float16 = epoxy_has_gl_extension("GL_EXT_color_buffer_half_float");
    return support;
}

engine::TextureFormat SplatMapFormat::TextureFormatFor(SplatTexels texels) {
    switch (texels) {
        case SplatTexels::Float32:
            return engine::TextureFormat::RGBA32F;
        case SplatTexels::Float16:
            return engine::TextureFormat::RGBA16F;
        case SplatTexels::Bytes:
            break;
    }
    return engine::TextureFormat::RGBA8;
}
