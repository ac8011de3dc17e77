/*
 * Keeps the stored window size free of negative values and guards the aspect ratio against a zero
 * height.
 */
#include "engine/render/screen.h"

#include <algorithm>

namespace engine {

float Screen::Aspect() {
    if (s_height <= 0) return 1.0f;
    return static_cast<float>(s_width) / static_cast<float>(s_height);
}

void Screen::SetSize(int width, int height) {
    s_width = std::max(0, width);
    s_height = std::max(0, height);
}

}  // namespace engine
