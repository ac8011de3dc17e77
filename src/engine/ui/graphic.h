#pragma once
// Base of the UI components that draw into their object's rectangle (Image, Label):
// a colour multiplied by the inherited group alpha, and whether the rectangle catches
// pointer input.
//
// Data file fields (all optional): "color": [r, g, b(, a)] or "#RRGGBB(AA)" (default white),
// "raycastTarget": bool (default true for images, false for labels).
#include <glm/glm.hpp>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/data/type_description.h"

namespace engine {

class UiBatch;
class UiRect;

class Graphic : public Component {
public:
    static void Describe(Describer<Graphic>& d);

    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool catches) { m_raycastTarget = catches; }

    // Adds this graphic's quads to `batch`. `world` maps the rectangle's local space to the
    // screen, `alpha` is the inherited group alpha, `pixelsPerUnit` the canvas scale.
    virtual void Emit(UiBatch& batch, const UiRect& rect, const glm::mat4& world, float alpha,
                      float pixelsPerUnit) = 0;

protected:
    explicit Graphic(bool raycastTarget) : m_raycastTarget(raycastTarget) {}

private:
    Color m_color = Color::White();
    bool m_raycastTarget;
};

}  // namespace engine
