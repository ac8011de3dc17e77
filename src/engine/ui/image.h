#pragma once
// A coloured, textured or procedurally shaped picture filling its object's rectangle,
// optionally shown only in part (a horizontal, vertical or radial fill) for bars and
// countdown rings. An image with alpha 0 still catches pointer input when raycastTarget.
//
// Data file fields (all optional), besides "color" and "raycastTarget":
//   "texture": "Textures/Coin.png"   default none (plain colour)
//   "shape": "Rect" | "RoundedRect" | "Circle" | "Ring"   default "Rect"
//   "cornerRadius": n       canvas units, for RoundedRect (default 24)
//   "ringThickness": n      canvas units, for Ring (default 16)
//   "fillMethod": "None" | "Horizontal" | "Vertical" | "Radial"   default "None"
//   "fillAmount": 0..1      default 1
//   "fillOrigin": n         Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
//                           Radial 0 bottom, 1 right, 2 top, 3 left (default 0)
//   "fillClockwise": bool   radial direction (default true)
#include <memory>

#include "engine/ui/graphic.h"
#include "engine/ui/ui_batch.h"

namespace engine {

class Texture;

enum class ImageShape { Rect, RoundedRect, Circle, Ring };

template <>
struct FieldTraits<ImageShape> {
    static void Read(const nlohmann::json& j, ImageShape& out, ReadContext& ctx);
};
template <>
struct FieldTraits<UiFillMethod> {
    static void Read(const nlohmann::json& j, UiFillMethod& out, ReadContext& ctx);
};

class Image : public Graphic {
public:
    Image() : Graphic(true) {}
    static void Describe(Describer<Image>& d);  // the data file fields listed above

    const std::shared_ptr<Texture>& GetTexture() const { return m_texture; }  // nullptr for a plain colour
    void SetTexture(std::shared_ptr<Texture> texture) { m_texture = std::move(texture); }  // nullptr: plain
    ImageShape Shape() const { return m_shape; }                     // the outline the image is cut to
    void SetShape(ImageShape shape) { m_shape = shape; }             // drawn from the next frame
    float CornerRadius() const { return m_cornerRadius; }            // canvas units, for RoundedRect
    void SetCornerRadius(float radius) { m_cornerRadius = radius; }  // negative values draw as 0
    float RingThickness() const { return m_ringThickness; }          // canvas units, for Ring
    void SetRingThickness(float thickness) { m_ringThickness = thickness; }  // negative values draw as 0

    UiFillMethod FillMethod() const { return m_fillMethod; }            // None shows the whole image
    void SetFillMethod(UiFillMethod method) { m_fillMethod = method; }  // drawn from the next frame
    float FillAmount() const { return m_fillAmount; }                   // 0..1 of the image shown
    void SetFillAmount(float amount);                                   // clamped to 0..1
    int FillOrigin() const { return m_fillOrigin; }            // where the fill starts (see the fields above)
    void SetFillOrigin(int origin) { m_fillOrigin = origin; }  // drawn from the next frame
    bool FillClockwise() const { return m_fillClockwise; }     // radial direction on screen
    void SetFillClockwise(bool clockwise) { m_fillClockwise = clockwise; }  // drawn from the next frame

    void Emit(UiBatch& batch, const UiRect& rect, const glm::mat4& world, float alpha,
              float pixelsPerUnit) override;

private:
    std::shared_ptr<Texture> m_texture;
    ImageShape m_shape = ImageShape::Rect;
    float m_cornerRadius = 24.0f;
    float m_ringThickness = 16.0f;
    UiFillMethod m_fillMethod = UiFillMethod::None;
    float m_fillAmount = 1.0f;
    int m_fillOrigin = 0;
    bool m_fillClockwise = true;
};

}  // namespace engine
