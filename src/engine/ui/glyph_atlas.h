#pragma once
// The one single-channel texture that holds the rasterised glyphs of every font, so
// text in any font, size or weight shares a draw call with the shapes around it.
// Responsible for: packing glyph bitmaps on shelves, the CPU copy of the texels, the
// upload when glyphs were added, and starting over (a new epoch) when it is full.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Texture;

class GlyphAtlas {
public:
    static constexpr int kSize = 2048;  // texels a side

    static GlyphAtlas& Instance();

    // Finds room for a width × height bitmap; false when the atlas is full.
    bool Pack(int width, int height, int& x, int& y);
    std::uint8_t* Row(int y) { return m_pixels.data() + static_cast<std::size_t>(y) * kSize; }
    void MarkDirty() { m_dirty = true; }
    // Empties the atlas; every glyph placed before is invalid (the epoch changes).
    void Clear();
    std::uint64_t Epoch() const { return m_epoch; }

    const Texture& GetTexture();  // made on first use; needs a current GL context
    void Flush();                 // uploads the texels if glyphs were added since

private:
    GlyphAtlas();
    std::vector<std::uint8_t> m_pixels;
    int m_shelfX = 1, m_shelfY = 1, m_shelfHeight = 0;
    bool m_dirty = true;
    std::uint64_t m_epoch = 1;
    std::unique_ptr<Texture> m_texture;
    std::uint64_t m_textureGeneration = 0;
};

}  // namespace engine
