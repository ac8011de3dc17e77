#include "game/gameplay/input_controller.h"

#include "engine/render/screen.h"

void InputController::OnAwake() {
    _screenWidth = engine::Screen::Width();
    _screenHeight = engine::Screen::Height();
}

void InputController::OnBeginDrag(const engine::PointerEventData& eventData) {
    DragBegin.Raise(eventData);
}

void InputController::OnDrag(const engine::PointerEventData& eventData) {
    // A zero-sized screen would give infinities; treat it as one pixel wide instead.
    const float width = static_cast<float>(_screenWidth > 0 ? _screenWidth : 1);
    const float height = static_cast<float>(_screenHeight > 0 ? _screenHeight : 1);
    _cachedDragVector = {eventData.position.x / width, eventData.position.y / height};
    ScaledDragging.Raise(_cachedDragVector);
    DeltaDragging.Raise(eventData.delta);
}

void InputController::OnEndDrag(const engine::PointerEventData& eventData) {
    DragEnd.Raise(eventData);
}

void InputController::OnPointerDown(const engine::PointerEventData& eventData) {
    PointerDown.Raise(eventData.position);
}

void InputController::OnPointerUp(const engine::PointerEventData& /*eventData*/) {
    PointerUp.Raise();
}
