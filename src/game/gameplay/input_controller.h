#pragma once
// The one entry point for touch input during play: the full-screen input area's
// pointer notifications become six static events that any component may hear
// without holding the controller.
// Responsible for: normalising drag positions by the screen size read at creation;
// it keeps no gameplay state and adds no filtering of its own.
#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/pointer_handler.h"
#include "game/flow/singleton.h"

class InputController : public Singleton<InputController>, public engine::PointerHandler {
public:
    static inline engine::Event<glm::vec2> PointerDown;  // press position in pixels
    static inline engine::Event<> PointerUp;
    static inline engine::Event<glm::vec2> ScaledDragging;  // position / screen size: 0..1, not clamped
    static inline engine::Event<glm::vec2> DeltaDragging;   // movement in pixels since the previous drag
    static inline engine::Event<const engine::PointerEventData&> DragBegin;
    static inline engine::Event<const engine::PointerEventData&> DragEnd;

    void OnBeginDrag(const engine::PointerEventData& eventData) override;  // raises DragBegin
    // Raises ScaledDragging, then DeltaDragging, with this notification's data.
    void OnDrag(const engine::PointerEventData& eventData) override;
    void OnEndDrag(const engine::PointerEventData& eventData) override;      // raises DragEnd
    void OnPointerDown(const engine::PointerEventData& eventData) override;  // raises PointerDown
    void OnPointerUp(const engine::PointerEventData& eventData) override;    // raises PointerUp

    glm::vec2 CachedDragVector() const { return _cachedDragVector; }  // the last normalised position

protected:
    void OnAwake() override;  // reads the screen size once

private:
    glm::vec2 _cachedDragVector{0.0f};
    int _screenWidth = 0;
    int _screenHeight = 0;
};
