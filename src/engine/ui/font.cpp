/*
 * Loads TrueType files by name, keeps one shared Font per name, and rasterises glyphs into the
 * shared atlas when they are first asked for. Metrics come from stb_truetype in font units and are
 * scaled to the pixel size at each call. Each font caches its own glyph placements, which hold for
 * one atlas epoch; when any font fills the atlas and clears it, the others notice the new epoch
 * and drop theirs.
 */
#include "engine/ui/font.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>
#pragma GCC diagnostic pop

#include "engine/data/data_error.h"
#include "engine/data/resources.h"
#include "engine/ui/glyph_atlas.h"

namespace engine {

namespace {

constexpr const char* kSystemFontFolder = "/usr/share/fonts/truetype/dejavu";

std::map<std::string, std::shared_ptr<Font>>& FontCache() {
    static std::map<std::string, std::shared_ptr<Font>> cache;
    return cache;
}

// Accepts ASCII letters, digits, hyphen and underscore. Dots and slashes are refused, so a name
// like "../x" cannot leave the font folders.
bool IsPlainName(const std::string& name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_';
    });
}

// A file that cannot be opened gives an empty vector, which the Font constructor turns into a
// DataError.
std::vector<unsigned char> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The size fills the high 32 bits and the code point the low ones, so no two pairs share a key.
// The size must not be negative, which the clamp in GetGlyph ensures.
std::uint64_t GlyphKey(char32_t codepoint, int pixelSize) {
    return (static_cast<std::uint64_t>(pixelSize) << 32) | codepoint;
}

}  // namespace

struct Font::Impl {
    stbtt_fontinfo info{};
    int ascent = 0, descent = 0, lineGap = 0;
};

// stb_truetype keeps a pointer into the font bytes instead of copying them, so m_data must stay
// unchanged for as long as m_impl is used.
Font::Font(std::vector<unsigned char> data, std::string name)
    : m_name(std::move(name)), m_data(std::move(data)), m_impl(std::make_unique<Impl>()) {
    // Empty data takes the failing path without handing stb_truetype a buffer it would read from.
    const int offset = m_data.empty() ? -1 : stbtt_GetFontOffsetForIndex(m_data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&m_impl->info, m_data.data(), offset)) {
        throw DataError(m_name + ": not a TrueType font");
    }
    stbtt_GetFontVMetrics(&m_impl->info, &m_impl->ascent, &m_impl->descent, &m_impl->lineGap);
}

Font::~Font() = default;

std::shared_ptr<Font> Font::Find(const std::string& name) {
    auto& cache = FontCache();
    // Names enter the cache after passing the checks below, so a hit needs no check of its own. A
    // failed load is not cached and is tried again on the next call.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    if (!IsPlainName(name))
        throw DataError("font \"" + name + "\": expected a font file name such as DejaVuSans");
    const std::string fileName = name + ".ttf";
    std::filesystem::path path;
    if (Resources::Exists("Fonts/" + fileName)) {
        path = Resources::Resolve("Fonts/" + fileName);
    } else {
        path = std::filesystem::path(kSystemFontFolder) / fileName;
        if (!std::filesystem::exists(path)) {
            throw DataError("font \"" + name + "\": no Fonts/" + fileName + " under assets and no " +
                            path.string());
        }
    }
    auto font = std::make_shared<Font>(ReadFile(path), name);
    cache[name] = font;
    return font;
}

// Fonts still held elsewhere live on through their shared pointers; the next Find loads a separate
// copy.
void Font::ClearCache() {
    FontCache().clear();
}

float Font::Ascent(float pixelSize) const {
    return m_impl->ascent * stbtt_ScaleForMappingEmToPixels(&m_impl->info, pixelSize);
}

float Font::Descent(float pixelSize) const {
    return m_impl->descent * stbtt_ScaleForMappingEmToPixels(&m_impl->info, pixelSize);
}

float Font::LineHeight(float pixelSize) const {
    const float scale = stbtt_ScaleForMappingEmToPixels(&m_impl->info, pixelSize);
    // Descent is negative, so subtracting it adds its depth. With 1000 units to the em, ascent
    // 900, descent -200 and gap 100 make 1200 units, or 24 pixels at size 20.
    return (m_impl->ascent - m_impl->descent + m_impl->lineGap) * scale;
}

// Works from the glyph indices, so both glyphs must come from this font. A negative result pulls
// the pair together.
float Font::Kerning(const Glyph& left, const Glyph& right, int pixelSize) const {
    const float scale = stbtt_ScaleForMappingEmToPixels(&m_impl->info, static_cast<float>(pixelSize));
    return stbtt_GetGlyphKernAdvance(&m_impl->info, left.glyphIndex, right.glyphIndex) * scale;
}

// The returned reference points into m_glyphs. Adding more glyphs leaves it valid, but a later
// call that clears the cache, after an epoch change or a full atlas, does not; copy the glyph to
// keep it longer.
const Font::Glyph& Font::GetGlyph(char32_t codepoint, int pixelSize) {
    // Clamped before the key is made, so sizes 512 and 600 share one entry.
    pixelSize = std::clamp(pixelSize, 1, 512);
    GlyphAtlas& atlas = GlyphAtlas::Instance();
    if (m_atlasEpoch != atlas.Epoch()) {  // the atlas started over: our placements are gone
        m_glyphs.clear();
        m_atlasEpoch = atlas.Epoch();
    }
    const std::uint64_t key = GlyphKey(codepoint, pixelSize);
    if (auto it = m_glyphs.find(key); it != m_glyphs.end()) return it->second;

    const stbtt_fontinfo* info = &m_impl->info;
    const float scale = stbtt_ScaleForMappingEmToPixels(info, static_cast<float>(pixelSize));
    Glyph glyph;
    // A code point the font lacks gives index 0, the missing-glyph shape, and goes on like any
    // other glyph.
    glyph.glyphIndex = stbtt_FindGlyphIndex(info, static_cast<int>(codepoint));
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(info, glyph.glyphIndex, &advance, &bearing);
    glyph.advance = advance * scale;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(info, glyph.glyphIndex, scale, scale, &x0, &y0, &x1, &y1);
    const int width = x1 - x0;
    const int height = y1 - y0;
    // A space has an empty box: it takes no atlas room and keeps its advance with a size of zero.
    if (width > 0 && height > 0) {
        int x = 0, y = 0;
        if (!atlas.Pack(width, height, x, y)) {
            // Full: start over; labels notice the new epoch and lay out again.
            atlas.Clear();
            m_glyphs.clear();
            // Clearing raised the epoch. Without recording it here, the next call would throw away
            // the glyph being placed now.
            m_atlasEpoch = atlas.Epoch();
            // Failing on an empty atlas means the bitmap can never fit. An empty glyph is cached,
            // so asking for it again in this epoch does not clear the atlas once more.
            if (!atlas.Pack(width, height, x, y))
                return m_glyphs.emplace(key, Glyph{}).first->second;  // too big
        }
        // The atlas width is passed as the row stride, so the bitmap is drawn straight into its
        // place among the atlas texels.
        stbtt_MakeGlyphBitmap(info, atlas.Row(y) + x, width, height, GlyphAtlas::kSize, scale, scale,
                              glyph.glyphIndex);
        atlas.MarkDirty();
        // stb_truetype's box has y down and y1 at its bottom edge. Negating it gives y up: a
        // letter reaching 5 pixels below the baseline has y1 = 5 and an offset of -5.
        glyph.offset = {static_cast<float>(x0), static_cast<float>(-y1)};
        glyph.size = {static_cast<float>(width), static_cast<float>(height)};
        // Converts texels to 0..1 coordinates: x = 512 with width 64 runs from 0.25 to 0.28125.
        const float inv = 1.0f / GlyphAtlas::kSize;
        glyph.uvTopLeft = {x * inv, y * inv};
        glyph.uvBottomRight = {(x + width) * inv, (y + height) * inv};
    }
    return m_glyphs.emplace(key, glyph).first->second;
}

}  // namespace engine
