/*
 * Turns image files, raw pixels or a single colour into 2D GL textures, and reads texels back. The
 * factories funnel into one constructor, which copies the texels into a pending buffer; EnsureGpu
 * later moves them into a GL texture, at once if a context is current, otherwise when Id is first
 * called. The filter and wrap settings live in the object, so they can be set before the GL
 * texture exists and are applied when it is created. Mipmaps are only marked stale on a change,
 * and Bind builds them.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "engine/data/data_error.h"
#include "engine/data/resources.h"
#include "engine/render/gl_context.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

// The internal format is what GL stores, while layout, type and bytesPerTexel describe the texels
// on the CPU side, so the last one sizes the copies made in the constructor and in Upload.
struct FormatInfo {
    GLint internal;
    GLenum layout;
    GLenum type;
    int bytesPerTexel;
};

FormatInfo Info(TextureFormat format) {
    switch (format) {
        case TextureFormat::RGBA32F:
            return {GL_RGBA32F, GL_RGBA, GL_FLOAT, 16};
        case TextureFormat::RGBA16F:
            return {GL_RGBA16F, GL_RGBA, GL_FLOAT, 16};  // bytes of the float texels given or read
        case TextureFormat::R8:
            return {GL_R8, GL_RED, GL_UNSIGNED_BYTE, 1};
        case TextureFormat::RGBA8:
        default:
            return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4};
    }
}

// Binds a throw-away framebuffer on the texture for reading; restores the old binding.
class ReadFramebuffer {
public:
    explicit ReadFramebuffer(GLuint texture) {
        // The old binding has to be queried before the new framebuffer is bound, or the destructor
        // would restore the wrong one.
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &m_previous);
        glGenFramebuffers(1, &m_fbo);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
    }
    ~ReadFramebuffer() {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(m_previous));
        glDeleteFramebuffers(1, &m_fbo);
    }
    ReadFramebuffer(const ReadFramebuffer&) = delete;
    ReadFramebuffer& operator=(const ReadFramebuffer&) = delete;

private:
    GLuint m_fbo = 0;
    GLint m_previous = 0;
};

}  // namespace

Texture::Texture(int width, int height, TextureFormat format, const void* pixels)
    : m_width(width), m_height(height), m_format(format) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("texture size must be positive");
    // Float textures are not filterable everywhere (GLES needs an extension); sample them exactly.
    if (format == TextureFormat::RGBA32F || format == TextureFormat::RGBA16F)
        m_filter = TextureFilter::Nearest;
    if (pixels) {
        const std::size_t bytes = static_cast<std::size_t>(width) * height * Info(format).bytesPerTexel;
        const auto* first = static_cast<const std::uint8_t*>(pixels);
        // The texels are copied, so the caller may free its buffer as soon as the constructor
        // returns. A 2 × 2 RGBA8 texture copies 16 bytes, a 2 × 2 RGBA16F one 64.
        m_pending.assign(first, first + bytes);
        m_hasPending = true;
    }
    if (GlContext::Current()) EnsureGpu();
}

void Texture::EnsureGpu() const {
    // An id counts only for the context generation it was made in; after a change of generation a
    // new GL texture is created.
    if (m_id && m_generation == GlContext::Generation()) return;
    const FormatInfo info = Info(m_format);
    m_generation = GlContext::Generation();
    glGenTextures(1, &m_id);
    glBindTexture(GL_TEXTURE_2D, m_id);
    // Rows are tightly packed. With GL's default alignment of 4, an R8 texture 3 texels wide would
    // be read as 4 bytes a row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, info.internal, m_width, m_height, 0, info.layout, info.type,
                 m_hasPending ? m_pending.data() : nullptr);
    // clear alone would keep the capacity, so shrink_to_fit asks for the CPU copy's memory back
    // once GL has the texels.
    m_pending.clear();
    m_pending.shrink_to_fit();
    m_hasPending = false;
    ApplySampling();
}

GLuint Texture::Id() const {
    EnsureGpu();
    return m_id;
}

Texture::~Texture() {
    // An id from an earlier context generation is not deleted, because the same number may name a
    // different texture in the present context.
    if (m_id && m_generation == GlContext::Generation()) glDeleteTextures(1, &m_id);
}

void Texture::RegisterLoader() {
    Resources::SetLoader<Texture>([](const std::string& path) {
        const std::filesystem::path full = Resources::Resolve(path);  // refuses paths that leave the assets
        std::error_code error;
        // The error_code overload makes a failed lookup return false instead of throwing a
        // filesystem exception, so it ends in the same DataError as a missing file.
        if (!std::filesystem::is_regular_file(full, error))
            throw DataError(path + ": texture file not found");
        auto texture = FromFile(full.string(), path);
        texture->SetFilter(TextureFilter::Trilinear);
        return texture;
    });
}

std::shared_ptr<Texture> Texture::Load(const std::string& relativePath) {
    // The static initialiser runs the registration once, on the first call, and before Resources
    // is asked for a texture.
    static const bool registered = (RegisterLoader(), true);
    (void)registered;
    return Resources::Load<Texture>(relativePath);
}

std::shared_ptr<Texture> Texture::FromFile(const std::string& path, const std::string& shownName) {
    int w = 0, h = 0, channels = 0;
    // The header is checked before decoding, so a file claiming 65535 × 65535 fails at once.
    if (stbi_info(path.c_str(), &w, &h, &channels) && (w > kMaxSize || h > kMaxSize)) {
        throw DataError(shownName + ": the image is " + std::to_string(w) + " × " + std::to_string(h) +
                        " texels; a texture is at most " + std::to_string(kMaxSize) + " a side");
    }
    // The final 4 makes stb_image expand every image to RGBA, whatever channel count the file has,
    // which is why rows are w * 4 bytes.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) throw DataError(shownName + ": not a readable image (" + stbi_failure_reason() + ")");
    // Owning the decoded image here frees it even if a later allocation throws.
    std::unique_ptr<stbi_uc, void (*)(void*)> owned(data, stbi_image_free);
    // Files store the top row first; textures keep the bottom row first.
    std::vector<std::uint8_t> flipped(static_cast<std::size_t>(w) * h * 4);
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        // With h = 3, output row 0 takes file row 2, row 1 stays in the middle and row 2 takes
        // file row 0.
        std::copy_n(data + static_cast<std::size_t>(h - 1 - y) * row, row, flipped.data() + y * row);
    }
    return std::make_shared<Texture>(w, h, TextureFormat::RGBA8, flipped.data());
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::span<const std::uint8_t> rgba) {
    // The sign tests come first because a negative size cast to size_t would turn into a huge
    // number. The count must match exactly, since the constructor reads that many bytes without
    // knowing the span's length.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        throw std::invalid_argument("FromPixels: expected width*height*4 bytes");
    }
    return std::make_shared<Texture>(width, height, TextureFormat::RGBA8, rgba.data());
}

std::shared_ptr<Texture> Texture::FromFloats(int width, int height, std::span<const float> rgba) {
    // The count is in floats, not bytes: a 2 × 2 texture needs 16 floats, which the constructor
    // copies as 64 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        throw std::invalid_argument("FromFloats: expected width*height*4 floats");
    }
    return std::make_shared<Texture>(width, height, TextureFormat::RGBA32F, rgba.data());
}

std::shared_ptr<Texture> Texture::Solid(const Color& color) {
    // Adding 0.5 rounds to nearest, as the cast truncates: 0.5 becomes 127.5, then 128, and 1.0
    // becomes 255.5, then 255.
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const std::uint8_t texel[4] = {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
    return FromPixels(1, 1, texel);
}

void Texture::SetFilter(TextureFilter filter) {
    m_filter = filter;
    if (m_id) ApplySampling();
}

void Texture::SetWrap(TextureWrap wrap) {
    m_wrap = wrap;
    if (m_id) ApplySampling();
}

void Texture::ApplySampling() const {
    glBindTexture(GL_TEXTURE_2D, m_id);
    GLint minFilter = GL_LINEAR;
    GLint magFilter = GL_LINEAR;
    if (m_filter == TextureFilter::Nearest) minFilter = magFilter = GL_NEAREST;
    // Any call with a trilinear filter marks the mipmaps stale, even if only the wrap changed, so
    // the next Bind builds them again.
    m_mipmapsStale = m_filter == TextureFilter::Trilinear;
    if (m_mipmapsStale) minFilter = GL_LINEAR_MIPMAP_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    GLint wrap = GL_REPEAT;
    if (m_wrap == TextureWrap::Clamp) wrap = GL_CLAMP_TO_EDGE;
    if (m_wrap == TextureWrap::Mirror) wrap = GL_MIRRORED_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void Texture::Upload(const void* pixels) {
    const FormatInfo info = Info(m_format);
    // Before the GL texture exists, the new texels replace whatever was pending and wait for
    // EnsureGpu.
    if (!m_id) {
        const auto* first = static_cast<const std::uint8_t*>(pixels);
        m_pending.assign(first, first + static_cast<std::size_t>(m_width) * m_height * info.bytesPerTexel);
        m_hasPending = true;
        return;
    }
    glBindTexture(GL_TEXTURE_2D, Id());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_width, m_height, info.layout, info.type, pixels);
    if (m_filter == TextureFilter::Trilinear) m_mipmapsStale = true;
}

void Texture::Bind(int unit) const {
    // Id comes before glActiveTexture because creating the texture binds it to whichever unit is
    // active at that moment.
    const GLuint id = Id();
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, id);
    if (!m_mipmapsStale) return;
    glGenerateMipmap(GL_TEXTURE_2D);
    m_mipmapsStale = false;
}

std::vector<std::uint8_t> Texture::ReadRGBA8() const {
    ReadFramebuffer fbo(Id());
    std::vector<std::uint8_t> out(static_cast<std::size_t>(m_width) * m_height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

std::vector<float> Texture::ReadFloats() const {
    ReadFramebuffer fbo(Id());
    std::vector<float> out(static_cast<std::size_t>(m_width) * m_height * 4);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_FLOAT, out.data());
    return out;
}

}  // namespace engine
