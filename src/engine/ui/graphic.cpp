/*
 * Registers the colour and raycast flag as data file fields.
 */
#include "engine/ui/graphic.h"

namespace engine {

void Graphic::Describe(Describer<Graphic>& d) {
    d.Field("color", &Graphic::m_color).Field("raycastTarget", &Graphic::m_raycastTarget);
}

}  // namespace engine
