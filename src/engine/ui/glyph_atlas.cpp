/*
 * Packs glyph bitmaps into rows of CPU texels and mirrors them in one GL texture. Pack reserves a
 * place, the caller writes through Row and calls MarkDirty, and Flush uploads the whole copy.
 * GetTexture does not upload new glyphs to an existing texture, so Flush has to come between
 * rasterising and drawing.
 */
#include "engine/ui/glyph_atlas.h"

#include <algorithm>

#include "engine/render/gl_context.h"
#include "engine/render/texture.h"

namespace engine {

GlyphAtlas& GlyphAtlas::Instance() {
    static GlyphAtlas atlas;
    return atlas;
}

GlyphAtlas::GlyphAtlas() : m_pixels(static_cast<std::size_t>(kSize) * kSize, 0) {}

bool GlyphAtlas::Pack(int width, int height, int& x, int& y) {
    constexpr int kPad = 1;  // keeps bilinear sampling from bleeding between glyphs
    // Rejects what no shelf could hold, before any shelf is moved; the largest side that fits is
    // 2046.
    if (width + 2 * kPad > kSize || height + 2 * kPad > kSize) return false;
    // Starts a new shelf below the tallest glyph of the current one. At shelfX 2000 a width of 60
    // needs 2061 texels, so it wraps. Earlier shelves are not revisited.
    if (m_shelfX + width + kPad > kSize) {
        m_shelfY += m_shelfHeight + kPad;
        m_shelfX = kPad;
        m_shelfHeight = 0;
    }
    if (m_shelfY + height + kPad > kSize) return false;
    x = m_shelfX;
    y = m_shelfY;
    m_shelfX += width + kPad;
    m_shelfHeight = std::max(m_shelfHeight, height);
    return true;
}

void GlyphAtlas::Clear() {
    std::fill(m_pixels.begin(), m_pixels.end(), std::uint8_t{0});
    m_shelfX = m_shelfY = 1;
    m_shelfHeight = 0;
    m_dirty = true;
    // The new epoch is how each Font learns that its cached coordinates no longer hold.
    ++m_epoch;
}

const Texture& GlyphAtlas::GetTexture() {
    // A new GL context has a new generation, and the texture is rebuilt from the CPU copy, so no
    // glyph has to be rasterised again.
    if (!m_texture || m_textureGeneration != GlContext::Generation()) {
        // A texture of a closed context is dropped without a GL call (Texture checks).
        m_texture = std::make_unique<Texture>(kSize, kSize, TextureFormat::R8, m_pixels.data());
        m_texture->SetFilter(TextureFilter::Linear);
        m_texture->SetWrap(TextureWrap::Clamp);
        m_textureGeneration = GlContext::Generation();
        m_dirty = false;
    }
    return *m_texture;
}

void GlyphAtlas::Flush() {
    if (!m_texture || m_textureGeneration != GlContext::Generation()) {
        // Creating the texture already uploads every texel, so there is nothing left to send.
        GetTexture();
        return;
    }
    if (!m_dirty) return;
    m_texture->Upload(m_pixels.data());
    m_dirty = false;
}

}  // namespace engine
