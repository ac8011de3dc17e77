/*
 * Turns styled runs into positioned glyph quads in four passes: the runs are flattened into one
 * character array, that array is cut into lines, each line is measured, and the glyphs are then
 * placed from the top line down. Lines hold index ranges into the character array rather than
 * text, so the array must not change once lines are broken. Glyph metrics are divided by the
 * pixels-per-unit scale, so widths, wrapping and positions are all in local units.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/font.h"
#include "engine/ui/utf8.h"

namespace engine {

namespace {

struct Char {
    char32_t codepoint;
    Font* font;
    float size;  // canvas units
    int pixelSize;
    Color color;
    Font::Glyph glyph;
    float advance;  // canvas units, kerning with the previous character included
};

struct Line {
    std::size_t begin, end;  // characters [begin, end), the break character excluded
    float width = 0.0f;
    float ascent = 0.0f;
    float height = 0.0f;
};

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

std::vector<Char> Flatten(const std::vector<RichTextRun>& runs, const TextStyle& style, float ppu) {
    std::vector<Char> chars;
    for (const RichTextRun& run : runs) {
        Font* font = run.bold && style.bold ? style.bold : style.regular;
        const float size = run.size.value_or(style.fontSize);
        // Rounded to whole pixels and held at 1 or more: size 24 at scale 1.5 gives 36, while size
        // 0.2 at scale 1 would round to 0 and becomes 1.
        const int pixelSize = std::max(1, static_cast<int>(std::lround(size * ppu)));
        // A run's own colour still takes the label's alpha, so fading the label fades coloured
        // text too: 0.5 in a label at 0.5 gives 0.25.
        const Color color = run.color ? run.color->WithAlpha(run.color->a * style.color.a) : style.color;
        for (char32_t cp : DecodeUtf8(run.text)) {
            // Dropped so that "\r\n" acts as a single break.
            if (cp == U'\r') continue;
            Char c{cp, font, size, pixelSize, color, {}, 0.0f};
            // A newline stays in the array as a marker for BreakLines, with an empty glyph and no
            // advance.
            if (cp != U'\n') {
                c.glyph = font->GetGlyph(cp == U'\t' ? U' ' : cp, pixelSize);
                c.advance = c.glyph.advance / ppu;
                // Kerning needs two neighbours rasterised from the same font at the same pixel
                // size, and a line break ends the pair.
                if (!chars.empty() && chars.back().font == font && chars.back().pixelSize == pixelSize &&
                    chars.back().codepoint != U'\n') {
                    c.advance += font->Kerning(chars.back().glyph, c.glyph, pixelSize) / ppu;
                }
            }
            chars.push_back(c);
        }
    }
    return chars;
}

float WidthOf(const std::vector<Char>& chars, std::size_t begin, std::size_t end) {
    while (end > begin && IsSpace(chars[end - 1].codepoint)) --end;  // trailing spaces take no room
    float width = 0.0f;
    for (std::size_t i = begin; i < end; ++i) width += chars[i].advance;
    return width;
}

std::vector<Line> BreakLines(const std::vector<Char>& chars, const TextStyle& style, float maxWidth) {
    std::vector<Line> lines;
    std::size_t begin = 0;
    std::size_t lastSpace = SIZE_MAX;
    float width = 0.0f;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const Char& c = chars[i];
        if (c.codepoint == U'\n') {
            lines.push_back({begin, i});
            begin = i + 1;
            lastSpace = SIZE_MAX;
            width = 0.0f;
            continue;
        }
        if (IsSpace(c.codepoint)) {
            lastSpace = i;
            width += c.advance;
            continue;
        }
        // Requiring i > begin puts at least one character on a line, even one wider than the line.
        // The small tolerance keeps float rounding from wrapping text that fits exactly.
        if (style.wordWrap && i > begin && width + c.advance > maxWidth + 1e-3f) {
            if (lastSpace != SIZE_MAX) {  // break at the last space; the space itself is dropped
                lines.push_back({begin, lastSpace});
                begin = lastSpace + 1;
            } else {  // a word longer than the line breaks where it overflows
                lines.push_back({begin, i});
                begin = i;
            }
            lastSpace = SIZE_MAX;
            width = 0.0f;
            // Characters already read past the break move to the new line, so their width is
            // summed again. With advances of 10 and a width of 50, "aa bbb" overflows at the last
            // b: the first line is [0, 2), and the new one starts at 3 with width 20.
            for (std::size_t k = begin; k < i; ++k) width += chars[k].advance;
        }
        width += c.advance;
    }
    // Added unconditionally, so empty text still yields one line, and "a\n" yields [0, 1) and the
    // empty [2, 2).
    lines.push_back({begin, chars.size()});
    return lines;
}

void MeasureLines(std::vector<Line>& lines, const std::vector<Char>& chars, const TextStyle& style) {
    for (Line& line : lines) {
        line.width = WidthOf(chars, line.begin, line.end);
        float size = 0.0f;
        Font* font = style.regular;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            if (chars[i].size > size) {
                size = chars[i].size;
                font = chars[i].font;
            }
        }
        if (size == 0.0f) size = style.fontSize;  // an empty line keeps the label's height
        line.ascent = font->Ascent(size);
        line.height = font->LineHeight(size) * style.lineSpacing;
    }
}

float AlignFactorX(TextAlign align) {
    switch (align) {
        case TextAlign::TopLeft:
        case TextAlign::Left:
        case TextAlign::BottomLeft:
            return 0.0f;
        case TextAlign::Top:
        case TextAlign::Center:
        case TextAlign::Bottom:
            return 0.5f;
        default:
            return 1.0f;
    }
}

float AlignFactorY(TextAlign align) {  // 0 top, 0.5 middle, 1 bottom
    switch (align) {
        case TextAlign::TopLeft:
        case TextAlign::Top:
        case TextAlign::TopRight:
            return 0.0f;
        case TextAlign::Left:
        case TextAlign::Center:
        case TextAlign::Right:
            return 0.5f;
        default:
            return 1.0f;
    }
}

}  // namespace

TextLayoutResult TextLayout::Build(const std::vector<RichTextRun>& runs, const TextStyle& style, glm::vec2 lo,
                                   glm::vec2 hi, float pixelsPerUnit) {
    TextLayoutResult result;
    if (!style.regular) return result;
    // The scale is a divisor below, so zero or a negative value falls back to 1.
    const float ppu = pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
    const std::vector<Char> chars = Flatten(runs, style, ppu);
    std::vector<Line> lines = BreakLines(chars, style, hi.x - lo.x);
    MeasureLines(lines, chars, style);

    float total = 0.0f;
    for (const Line& line : lines) {
        total += line.height;
        result.size.x = std::max(result.size.x, line.width);
        result.lineWidths.push_back(line.width);
    }
    result.size.y = total;

    // With y up, lines descend from `top`. A text 40 high in a box 100 high leaves 60 free, so
    // middle alignment starts 30 below hi.y. Taller text makes this negative and, when centred,
    // overflows both edges equally.
    const float free = (hi.y - lo.y) - total;
    float top = hi.y - free * AlignFactorY(style.align);
    for (const Line& line : lines) {
        const float baseline = top - line.ascent;
        float pen = lo.x + ((hi.x - lo.x) - line.width) * AlignFactorX(style.align);
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Char& c = chars[i];
            if (c.glyph.size.x > 0.0f) {
                const glm::vec2 min = glm::vec2(pen, baseline) + c.glyph.offset / ppu;
                result.glyphs.push_back({c.font, min, min + c.glyph.size / ppu, c.glyph.uvTopLeft,
                                         c.glyph.uvBottomRight, c.color});
            }
            pen += c.advance;
        }
        top -= line.height;
    }
    return result;
}

}  // namespace engine
