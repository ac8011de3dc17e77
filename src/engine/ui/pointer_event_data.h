#pragma once
// What a pointer notification tells its handler: which finger, where it is now and where
// it was pressed (UI world space: screen pixels, origin bottom-left, y up), and the
// movement since the previous drag notification.
#include <glm/glm.hpp>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace engine {

struct PointerEventData {
    int finger = 0;                  // 0 for the mouse
    glm::vec2 position{0.0f};        // current position in screen pixels
    glm::vec2 pressPosition{0.0f};   // where the finger went down
    glm::vec2 delta{0.0f};           // since the previous drag notification (the press for the first)
    bool dragging = false;           // a drag has begun for this press
    Ref<SceneObject> pressTarget;    // the element that received the press, if any
    Ref<SceneObject> currentTarget;  // the element under the pointer now, if any
};

}  // namespace engine
