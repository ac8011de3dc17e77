#pragma once
// Which texels the splat maps are drawn in on the GL context at hand. Four 32-bit floats keep
// every mark of a run exactly, but drawing into them needs EXT_color_buffer_float on GL ES and
// WebGL 2, where half floats need EXT_color_buffer_half_float and only bytes are always drawable.
#include "engine/render/texture.h"

enum class SplatTexels { Float32, Float16, Bytes };

// What a context can draw into, as far as the splat maps care.
struct ColorBufferSupport {
    bool desktopGl = true;  // desktop GL draws into every float format
    bool float32 = false;   // EXT_color_buffer_float (also makes half floats drawable)
    bool float16 = false;   // EXT_color_buffer_half_float
};

class SplatMapFormat {
public:
    // The best texels drawable with `support`: Float32, else Float16, else Bytes.
    static SplatTexels Choose(const ColorBufferSupport& support);
    static ColorBufferSupport OfCurrentContext();  // reads the current context's extensions
    // The engine's format for `texels`. Half floats have none yet, so they are kept in bytes,
    // the format every context draws into (the ridge beside the groove, above 1, is lost).
    static engine::TextureFormat TextureFormatFor(SplatTexels texels);
};
