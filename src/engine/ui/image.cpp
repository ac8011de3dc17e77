/*
 * Turns an image's settings into one quad for the UI batch. Describe registers the members as data
 * fields, with the two enums read by name through their FieldTraits, and the setters change the
 * same members at run time. Emit copies them into a UiQuadStyle on each call, so nothing is
 * cached. The registered fields bypass the setters, so Emit limits the ranges itself.
 */
#include "engine/ui/image.h"

#include <algorithm>

#include "engine/data/enum_names.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_rect.h"

namespace engine {

// A new shape needs a row here to be named in data files and a case in Image::Emit to pick its
// draw mode.
void FieldTraits<ImageShape>::Read(const nlohmann::json& j, ImageShape& out, ReadContext& ctx) {
    ReadEnumByName<ImageShape>(j, out, ctx,
                               {{"Rect", ImageShape::Rect},
                                {"RoundedRect", ImageShape::RoundedRect},
                                {"Circle", ImageShape::Circle},
                                {"Ring", ImageShape::Ring}});
}

void FieldTraits<UiFillMethod>::Read(const nlohmann::json& j, UiFillMethod& out, ReadContext& ctx) {
    ReadEnumByName<UiFillMethod>(j, out, ctx,
                                 {{"None", UiFillMethod::None},
                                  {"Horizontal", UiFillMethod::Horizontal},
                                  {"Vertical", UiFillMethod::Vertical},
                                  {"Radial", UiFillMethod::Radial}});
}

void Image::Describe(Describer<Image>& d) {
    d.Base<Graphic>()
        .Field("texture", &Image::m_texture)
        .Field("shape", &Image::m_shape)
        .Field("cornerRadius", &Image::m_cornerRadius)
        .Field("ringThickness", &Image::m_ringThickness)
        .Field("fillMethod", &Image::m_fillMethod)
        .Field("fillAmount", &Image::m_fillAmount)
        .Field("fillOrigin", &Image::m_fillOrigin)
        .Field("fillClockwise", &Image::m_fillClockwise);
}

void Image::SetFillAmount(float amount) {
    m_fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::Emit(UiBatch& batch, const UiRect& rect, const glm::mat4& world, float alpha,
                 float pixelsPerUnit) {
    (void)pixelsPerUnit;
    const Color color = GetColor();
    UiQuadStyle style;
    // Group alpha scales only the opacity: an image alpha of 0.8 under a group at 0.5 draws at
    // 0.4.
    style.color = {color.r, color.g, color.b, color.a * alpha};
    if (style.color.a <= 0.0f) return;  // invisible; still hit-testable through its rectangle
    switch (m_shape) {
        case ImageShape::Rect:
            style.mode = UiDrawMode::Textured;
            break;
        case ImageShape::RoundedRect:
            style.mode = UiDrawMode::RoundedRect;
            break;
        case ImageShape::Circle:
            style.mode = UiDrawMode::Circle;
            break;
        case ImageShape::Ring:
            style.mode = UiDrawMode::Ring;
            break;
    }
    style.cornerRadius = std::max(0.0f, m_cornerRadius);
    style.ringThickness = std::max(0.0f, m_ringThickness);
    style.fillMethod = m_fillMethod;
    style.fillAmount = std::clamp(m_fillAmount, 0.0f, 1.0f);
    style.fillOrigin = m_fillOrigin;
    style.fillClockwise = m_fillClockwise;
    // An empty bar or ring adds no quad. With None the amount is not tested, so 0 still adds one.
    if (style.fillMethod != UiFillMethod::None && style.fillAmount <= 0.0f) return;
    const glm::vec2 lo = rect.LocalMin();
    const glm::vec2 hi = lo + rect.Size();
    // The corners stay in local space, and the texture coordinates stretch one full copy over the
    // rectangle.
    batch.AddQuad(world, lo, hi, {0.0f, 0.0f}, {1.0f, 1.0f}, style, m_texture.get());
}

}  // namespace engine
