#pragma once
// Places the glyphs of rich-text runs inside a rectangle: line breaks at spaces (or inside
// a word longer than the line) when wrapping, explicit "\n" breaks, per-line heights from
// the largest size on the line, and horizontal and vertical alignment.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/color.h"
#include "engine/ui/rich_text.h"

namespace engine {

class Font;

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

struct TextStyle {
    Font* regular = nullptr;
    Font* bold = nullptr;    // nullptr: bold text uses the regular font
    float fontSize = 48.0f;  // canvas units
    Color color = Color::White();
    TextAlign align = TextAlign::Center;
    bool wordWrap = true;
    float lineSpacing = 1.0f;  // multiplies the font's line height
};

struct LaidGlyph {
    Font* font;
    glm::vec2 min;  // local units, y up
    glm::vec2 max;
    glm::vec2 uvTopLeft;
    glm::vec2 uvBottomRight;
    Color color;
};

struct TextLayoutResult {
    std::vector<LaidGlyph> glyphs;  // glyphs with pixels (no spaces)
    std::vector<float> lineWidths;  // local units, trailing spaces excluded
    glm::vec2 size{0.0f};           // width of the widest line, total height
};

class TextLayout {
public:
    // Lays out `runs` in the rectangle lo..hi (local units). `pixelsPerUnit` is the canvas
    // scale: glyphs are rasterised at fontSize × pixelsPerUnit pixels so text stays sharp.
    static TextLayoutResult Build(const std::vector<RichTextRun>& runs, const TextStyle& style, glm::vec2 lo,
                                  glm::vec2 hi, float pixelsPerUnit);
};

}  // namespace engine
