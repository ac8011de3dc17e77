#pragma once
// A TrueType font with a glyph atlas filled on demand: each (code point, pixel size) is
// rasterised once with stb_truetype into one single-channel texture shared by every
// label that uses the font.
// Responsible for: finding font files (assets/Fonts, then the system's DejaVu folder),
// glyph metrics and kerning, packing glyphs into the atlas and uploading it when it changed.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Texture;

class Font {
public:
    struct Glyph {
        glm::vec2 offset{0.0f};  // bitmap's bottom-left from the pen on the baseline, pixels, y up
        glm::vec2 size{0.0f};    // bitmap size in pixels (0 for a space)
        float advance = 0.0f;    // pen movement in pixels
        glm::vec2 uvTopLeft{0.0f};
        glm::vec2 uvBottomRight{0.0f};
        int glyphIndex = 0;
    };

    // Parses TrueType data; throws DataError naming `name` when it is not a font.
    Font(std::vector<unsigned char> data, std::string name);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // A font by name ("DejaVuSans", "DejaVuSans-Bold"): assets/Fonts/<name>.ttf, else the
    // system DejaVu folder. Cached. Throws DataError for a missing file or a name that is
    // not a plain file name (no folders, so data cannot point elsewhere on disk).
    static std::shared_ptr<Font> Find(const std::string& name);
    static void ClearCache();

    const std::string& Name() const { return m_name; }
    // Metrics at a font size in pixels (the em square), y up: ascent > 0, descent < 0.
    float Ascent(float pixelSize) const;
    float Descent(float pixelSize) const;
    float LineHeight(float pixelSize) const;  // ascent - descent + line gap
    float Kerning(const Glyph& left, const Glyph& right, int pixelSize) const;

    // The glyph for a code point at an integer pixel size, rasterised into the atlas on
    // first use. A code point the font lacks gives the font's missing-glyph box.
    const Glyph& GetGlyph(char32_t codepoint, int pixelSize);

    // The atlas texture (made on first use); needs a current GL context. Glyphs added
    // later reach it through FlushAtlas.
    const Texture& AtlasTexture();
    void FlushAtlas();              // uploads the atlas if glyphs were added since
    static void FlushAllAtlases();  // every cached font; the UI renderer calls it before drawing
    int AtlasSize() const { return kAtlasSize; }
    std::size_t GlyphCount() const { return m_glyphs.size(); }
    // Bumped whenever the atlas was cleared (it was full): cached layouts must be rebuilt.
    std::uint64_t AtlasEpoch() const { return m_epoch; }

private:
    static constexpr int kAtlasSize = 2048;
    struct Impl;
    bool Pack(int width, int height, int& x, int& y);
    void ClearAtlas();

    std::string m_name;
    std::vector<unsigned char> m_data;
    std::unique_ptr<Impl> m_impl;
    std::unordered_map<std::uint64_t, Glyph> m_glyphs;
    std::vector<std::uint8_t> m_pixels;
    int m_shelfX = 1, m_shelfY = 1, m_shelfHeight = 0;
    bool m_dirty = true;
    std::uint64_t m_epoch = 0;
    std::unique_ptr<Texture> m_texture;
    std::uint64_t m_textureGeneration = 0;
};

}  // namespace engine
