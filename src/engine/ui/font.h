#pragma once
// A TrueType font whose glyphs are rasterised on demand: each (code point, pixel size) is
// drawn once with stb_truetype into the shared GlyphAtlas.
// Responsible for: finding font files (assets/Fonts, then the system's DejaVu folder),
// glyph metrics and kerning, and the cache of glyphs placed in the atlas.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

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

    std::size_t GlyphCount() const { return m_glyphs.size(); }  // cached in the current atlas epoch

private:
    struct Impl;

    std::string m_name;
    std::vector<unsigned char> m_data;
    std::unique_ptr<Impl> m_impl;
    std::unordered_map<std::uint64_t, Glyph> m_glyphs;
    std::uint64_t m_atlasEpoch = 0;  // the atlas epoch the cached glyphs belong to
};

}  // namespace engine
