#pragma once
// The interface a component implements to receive pointer notifications for its UI
// object. A press goes to the topmost element under the pointer (or its nearest ancestor
// with a handler); the release, the click and every drag notification of that press go to
// the same element. Each method is empty by default, so a handler overrides what it needs.
#include "engine/ui/pointer_event_data.h"

namespace engine {

class PointerHandler {
public:
    virtual ~PointerHandler() = default;

    virtual void OnPointerDown(const PointerEventData& /*data*/) {}   // the finger went down on it
    virtual void OnPointerUp(const PointerEventData& /*data*/) {}     // that finger lifted, anywhere
    virtual void OnPointerClick(const PointerEventData& /*data*/) {}  // lifted over the same element
    virtual void OnBeginDrag(const PointerEventData& /*data*/) {}     // moved past the drag threshold
    virtual void OnDrag(const PointerEventData& /*data*/) {}          // every move while dragging
    virtual void OnEndDrag(const PointerEventData& /*data*/) {}       // lifted after a drag began
};

}  // namespace engine
