/*
 * Lays out text into positioned glyphs, caches the result and draws it as quads from the glyph
 * atlas. Setters that affect glyph positions clear m_layoutValid and the next Layout call
 * rebuilds; outline and shadow are applied at draw time and leave the cache alone. Emit calls
 * Layout first because EmitGlyphs reads m_layout, then runs EmitGlyphs for the shadow, outline and
 * text passes. The layout also depends on the rectangle, canvas scale, colour and atlas epoch,
 * which change outside these setters, so Layout compares them on each call.
 */
#include "engine/ui/label.h"

#include <algorithm>

#include "engine/data/enum_names.h"
#include "engine/ui/font.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/ui_batch.h"
#include "engine/ui/ui_rect.h"

namespace engine {

void FieldTraits<TextAlign>::Read(const nlohmann::json& j, TextAlign& out, ReadContext& ctx) {
    ReadEnumByName<TextAlign>(j, out, ctx,
                              {{"TopLeft", TextAlign::TopLeft},
                               {"Top", TextAlign::Top},
                               {"TopRight", TextAlign::TopRight},
                               {"Left", TextAlign::Left},
                               {"Center", TextAlign::Center},
                               {"Right", TextAlign::Right},
                               {"BottomLeft", TextAlign::BottomLeft},
                               {"Bottom", TextAlign::Bottom},
                               {"BottomRight", TextAlign::BottomRight}});
}

void Label::Describe(Describer<Label>& d) {
    d.Base<Graphic>()
        .Field("text", &Label::m_text)
        .Field("font", &Label::m_font)
        .Field("boldFont", &Label::m_boldFont)
        .Field("fontSize", &Label::m_fontSize)
        .Field("alignment", &Label::m_alignment)
        .Field("wordWrap", &Label::m_wordWrap)
        .Field("richText", &Label::m_richText)
        .Field("lineSpacing", &Label::m_lineSpacing)
        .Field("outlineColor", &Label::m_outlineColor)
        .Field("outlineWidth", &Label::m_outlineWidth)
        .Field("shadowColor", &Label::m_shadowColor)
        .Field("shadowOffset", &Label::m_shadowOffset);
}

void Label::OnCreated() {
    ResolveFonts();
}

// Fills only the empty slots, so a font already set is kept. Runs at creation and again from
// Layout when either font is still missing.
void Label::ResolveFonts() {
    if (!m_font) m_font = Font::Find(kDefaultFont);
    if (!m_boldFont) m_boldFont = Font::Find(kDefaultBoldFont);
    m_layoutValid = false;
}

// Setting the same text keeps the cached layout, so a counter may call this every frame for the
// cost of a comparison.
void Label::SetText(std::string text) {
    if (text == m_text) return;
    m_text = std::move(text);
    m_layoutValid = false;
}

void Label::SetFontSize(float size) {
    m_fontSize = std::max(0.0f, size);
    m_layoutValid = false;
}

void Label::SetAlignment(TextAlign align) {
    m_alignment = align;
    m_layoutValid = false;
}

void Label::SetWordWrap(bool wrap) {
    m_wordWrap = wrap;
    m_layoutValid = false;
}

void Label::SetRichText(bool enabled) {
    m_richText = enabled;
    m_layoutValid = false;
}

// Find throws before the assignment, so after an unknown name the old font and layout stay in use.
void Label::SetFont(const std::string& name) {
    m_font = Font::Find(name);
    m_layoutValid = false;
}

void Label::SetBoldFont(const std::string& name) {
    m_boldFont = Font::Find(name);
    m_layoutValid = false;
}

void Label::SetOutline(Color color, float width) {
    m_outlineColor = color;
    m_outlineWidth = std::max(0.0f, width);
}

void Label::SetShadow(Color color, glm::vec2 offset) {
    m_shadowColor = color;
    m_shadowOffset = offset;
}

const TextLayoutResult& Label::Layout(float pixelsPerUnit) {
    if (!m_font || !m_boldFont) ResolveFonts();
    const UiRect* rect = Get<UiRect>();
    // Without a UiRect the text is laid out in an empty rectangle at the local origin.
    const glm::vec2 lo = rect ? rect->LocalMin() : glm::vec2(0.0f);
    const glm::vec2 hi = rect ? lo + rect->Size() : glm::vec2(0.0f);
    // The colour is compared because SetColor belongs to Graphic and cannot clear m_layoutValid,
    // while the laid glyphs carry their own colours. A changed epoch means the stored atlas
    // coordinates are stale.
    const bool fresh = m_layoutValid && lo == m_layoutLo && hi == m_layoutHi &&
                       pixelsPerUnit == m_layoutPpu && m_layoutEpoch == GlyphAtlas::Instance().Epoch() &&
                       m_layoutColor == GetColor();
    if (fresh) return m_layout;

    TextStyle style;
    style.regular = m_font.get();
    style.bold = m_boldFont.get();
    style.fontSize = m_fontSize;
    style.color = GetColor();
    style.align = m_alignment;
    style.wordWrap = m_wordWrap;
    style.lineSpacing = m_lineSpacing;
    std::vector<RichTextRun> runs;
    if (m_richText) {
        runs = RichText::Parse(m_text);
    } else if (!m_text.empty()) {
        runs.push_back({m_text, false, std::nullopt, std::nullopt});
    }
    // A full atlas is cleared while glyphs are added; lay out once more so every glyph
    // points into the new atlas.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::uint64_t epoch = GlyphAtlas::Instance().Epoch();
        m_layout = TextLayout::Build(runs, style, lo, hi, pixelsPerUnit);
        if (epoch == GlyphAtlas::Instance().Epoch()) break;
    }
    m_layoutValid = true;
    m_layoutLo = lo;
    m_layoutHi = hi;
    m_layoutPpu = pixelsPerUnit;
    // Read after the loop, since building may itself have moved the epoch.
    m_layoutEpoch = GlyphAtlas::Instance().Epoch();
    m_layoutColor = GetColor();
    return m_layout;
}

void Label::EmitGlyphs(UiBatch& batch, const glm::mat4& world, glm::vec2 offset, const Color* tint,
                       float alpha) {
    UiQuadStyle style;
    style.mode = UiDrawMode::Text;
    const Texture& atlas = GlyphAtlas::Instance().GetTexture();
    for (const LaidGlyph& g : m_layout.glyphs) {
        // A tint replaces the glyph's colour but keeps its fade: a shadow alpha of 0.5 on a glyph
        // at 0.8 gives 0.4, and a group alpha of 0.5 brings that to 0.2.
        const Color c = tint ? tint->WithAlpha(tint->a * g.color.a) : g.color;
        style.color = {c.r, c.g, c.b, std::clamp(c.a, 0.0f, 1.0f) * alpha};
        if (style.color.a <= 0.0f) continue;
        // The atlas's rows run top-down, so v grows downward over the glyph.
        batch.AddQuad(world, g.min + offset, g.max + offset, {g.uvTopLeft.x, g.uvBottomRight.y},
                      {g.uvBottomRight.x, g.uvTopLeft.y}, style, &atlas);
    }
}

void Label::Emit(UiBatch& batch, const UiRect& rect, const glm::mat4& world, float alpha,
                 float pixelsPerUnit) {
    (void)rect;
    if (m_text.empty() || alpha <= 0.0f) return;
    Layout(pixelsPerUnit);
    // The passes run back to front: shadow, outline, then the text in its own colours.
    if (m_shadowOffset != glm::vec2(0.0f) && m_shadowColor.a > 0.0f) {
        EmitGlyphs(batch, world, m_shadowOffset, &m_shadowColor, alpha);
    }
    if (m_outlineWidth > 0.0f && m_outlineColor.a > 0.0f) {
        const float w = m_outlineWidth;
        // Eight shifted copies form the outline. Diagonals move by w on both axes, so with w = 2
        // they lie about 2.8 units out; ten glyphs add up to 80 outline quads.
        const glm::vec2 offsets[8] = {{-w, 0}, {w, 0}, {0, -w}, {0, w}, {-w, -w}, {w, -w}, {-w, w}, {w, w}};
        for (const glm::vec2& offset : offsets) EmitGlyphs(batch, world, offset, &m_outlineColor, alpha);
    }
    EmitGlyphs(batch, world, glm::vec2(0.0f), nullptr, alpha);
}

}  // namespace engine
