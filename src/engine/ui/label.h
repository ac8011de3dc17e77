#pragma once
// UTF-8 text drawn in its object's rectangle from a TrueType font: size, colour,
// alignment, word wrap, an optional outline and drop shadow for readability over the 3D
// scene, and the rich-text tags <b>, <color=#RRGGBB> and <size=N>.
//
// Data file fields (all optional), besides "color" and "raycastTarget" (default false):
//   "text": "Tap to Start"        default ""
//   "font": "DejaVuSans"          a file name from assets/Fonts or the system DejaVu folder
//   "boldFont": "DejaVuSans-Bold" the font of <b> text
//   "fontSize": n                 canvas units (default 48)
//   "alignment": "TopLeft" | "Top" | "TopRight" | "Left" | "Center" | "Right" |
//                "BottomLeft" | "Bottom" | "BottomRight"   default "Center"
//   "wordWrap": bool              default true
//   "richText": bool              default true; false shows tags as typed
//   "lineSpacing": n              default 1
//   "outlineColor": colour, "outlineWidth": n (canvas units, 0 = none, default 0)
//   "shadowColor": colour, "shadowOffset": [x, y] (canvas units, default [0, 0] = none)
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Font;

template <>
struct FieldTraits<TextAlign> {
    static void Read(const nlohmann::json& j, TextAlign& out, ReadContext& ctx);
};

class Label : public Graphic {
public:
    Label() : Graphic(false) {}
    static void Describe(Describer<Label>& d);  // the data file fields listed above

    const std::string& Text() const { return m_text; }   // as set, tags included
    void SetText(std::string text);                      // UTF-8, with tags when rich text is on
    float FontSize() const { return m_fontSize; }        // canvas units
    void SetFontSize(float size);                        // negative sizes are stored as 0
    TextAlign Alignment() const { return m_alignment; }  // where the lines sit in the rectangle
    void SetAlignment(TextAlign align);                  // lays out again on the next draw
    bool WordWrap() const { return m_wordWrap; }         // true: lines break to fit the width
    void SetWordWrap(bool wrap);                         // lays out again on the next draw
    bool RichTextEnabled() const { return m_richText; }  // false: tags show as typed
    void SetRichText(bool enabled);                      // lays out again on the next draw
    void SetFont(const std::string& name);               // throws DataError for an unknown font
    void SetBoldFont(const std::string& name);           // throws DataError for an unknown font
    static constexpr const char* kDefaultFont = "DejaVuSans";
    static constexpr const char* kDefaultBoldFont = "DejaVuSans-Bold";
    void SetOutline(Color color, float width);      // width in canvas units; 0 turns it off
    void SetShadow(Color color, glm::vec2 offset);  // offset in canvas units; zero turns it off

    // The layout for the rectangle's current size at a canvas scale (cached until the text,
    // style, size or scale changes). Glyphs are rasterised into the font atlas as needed.
    const TextLayoutResult& Layout(float pixelsPerUnit);

    void Emit(UiBatch& batch, const UiRect& rect, const glm::mat4& world, float alpha,
              float pixelsPerUnit) override;

protected:
    void OnCreated() override;

private:
    void ResolveFonts();  // the default fonts where none was set
    void EmitGlyphs(UiBatch& batch, const glm::mat4& world, glm::vec2 offset, const Color* tint, float alpha);

    std::string m_text;
    float m_fontSize = 48.0f;
    TextAlign m_alignment = TextAlign::Center;
    bool m_wordWrap = true;
    bool m_richText = true;
    float m_lineSpacing = 1.0f;
    Color m_outlineColor = Color::Black();
    float m_outlineWidth = 0.0f;
    Color m_shadowColor = Color(0.0f, 0.0f, 0.0f, 0.5f);
    glm::vec2 m_shadowOffset{0.0f};

    std::shared_ptr<Font> m_font;  // data files name it; loaded through Resources
    std::shared_ptr<Font> m_boldFont;
    // Cache key of the last layout.
    bool m_layoutValid = false;
    glm::vec2 m_layoutLo{0.0f}, m_layoutHi{0.0f};
    float m_layoutPpu = 0.0f;
    std::uint64_t m_layoutEpoch = 0;  // glyph atlas epoch
    Color m_layoutColor;
    TextLayoutResult m_layout;
};

}  // namespace engine
