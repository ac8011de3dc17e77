#pragma once
// A 2D GPU texture: loaded from a PNG under assets, or filled from pixels made in code,
// with its filtering and wrap settings. Render targets draw into these.
//
// Row 0 of the pixel data is the bottom row (texture coordinate v = 0); PNG files are
// flipped on load so an image shows upright on a quad whose v grows upward.
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/color.h"

namespace engine {

// RGBA16F keeps half floats on the GPU and takes and gives floats on the CPU side, like RGBA32F.
enum class TextureFormat { RGBA8, RGBA32F, RGBA16F, R8 };
enum class TextureFilter { Nearest, Linear, Trilinear };  // Trilinear builds mipmaps
enum class TextureWrap { Repeat, Clamp, Mirror };

class Texture {
public:
    // Shipped images are at most 512 a side, and 4096 is what every phone GPU still takes; a
    // larger image file is a mistake that would cost hundreds of megabytes to decode.
    static constexpr int kMaxSize = 4096;

    // An empty or filled texture. `pixels` holds width*height texels of the format
    // (bytes for RGBA8 / R8, floats for RGBA32F / RGBA16F) or is null for undefined contents.
    // Without a current GL context (logic tests, tools) the texels are kept and uploaded
    // on first use.
    Texture(int width, int height, TextureFormat format, const void* pixels = nullptr);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // A PNG (or any stb_image format) under assets, e.g. "Textures/Snow.png"; throws
    // DataError naming the file when it is missing, not an image or larger than kMaxSize a
    // side. Cached by Resources.
    static std::shared_ptr<Texture> Load(const std::string& relativePath);
    static void RegisterLoader();  // lets fields of type shared_ptr<Texture> name image paths
    // Decodes an image file from disk (no cache); throws DataError on failure.
    static std::shared_ptr<Texture> FromFile(const std::string& path, const std::string& shownName);
    // RGBA8 texels, 4 bytes each, bottom row first; throws std::invalid_argument on a size mismatch.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::span<const std::uint8_t> rgba);
    static std::shared_ptr<Texture> FromFloats(int width, int height, std::span<const float> rgba);
    static std::shared_ptr<Texture> Solid(const Color& color);  // 1×1, e.g. the default white

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    TextureFormat Format() const { return m_format; }
    GLuint Id() const;  // the GL texture, created on first use

    void SetFilter(TextureFilter filter);
    void SetWrap(TextureWrap wrap);
    TextureFilter Filter() const { return m_filter; }
    TextureWrap Wrap() const { return m_wrap; }

    // Replaces every texel (same layout as the constructor); mipmaps, if used, are rebuilt at the next Bind.
    void Upload(const void* pixels);
    // Binds to texture unit `unit`, first building the mipmaps of a trilinear texture whose texels
    // changed: a headless run that draws nothing never pays for them.
    void Bind(int unit) const;

    // Reads texels back (through a temporary framebuffer, so it also works on GLES).
    std::vector<std::uint8_t> ReadRGBA8() const;
    std::vector<float> ReadFloats() const;  // RGBA, 4 floats a texel

private:
    void EnsureGpu() const;
    void ApplySampling() const;

    mutable GLuint m_id = 0;
    mutable std::vector<std::uint8_t> m_pending;  // texels waiting for a context
    mutable bool m_hasPending = false;
    int m_width = 0;
    int m_height = 0;
    TextureFormat m_format;
    TextureFilter m_filter = TextureFilter::Linear;
    TextureWrap m_wrap = TextureWrap::Repeat;
    mutable std::uint64_t m_generation = 0;
    mutable bool m_mipmapsStale = false;  // trilinear, and level 0 changed since mipmaps were built
};

}  // namespace engine
