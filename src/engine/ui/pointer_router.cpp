/*
 * Ties each press to one UI element and sends it the later events of that press. Push only queues;
 * Process passes the samples to Handle, which filters fingers through Accepts, converts the
 * position and dispatches by kind. HandleDown finds the target by hit testing and stores a Press
 * per finger in m_presses; HandleMove and HandleUp work from that record, so the target stays
 * fixed while the pointer travels. Send delivers to the handlers on an object and drops the
 * notification if the object has gone or become inactive.
 */
#include "engine/ui/pointer_router.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_rect.h"

namespace engine {

namespace {

// Root canvases, top first (hit testing goes top-down).
std::vector<Canvas*> CanvasesTopFirst(World& world) {
    std::vector<Canvas*> canvases = Canvas::RootCanvases(world);
    std::reverse(canvases.begin(), canvases.end());
    return canvases;
}

// A blocking group counts as a hit without any graphic, which lets it shield what lies beneath.
bool CatchesPointer(const SceneObject& object) {
    for (const auto& component : object.Components()) {
        if (component->IsDestroyPending() || !component->Enabled()) continue;
        if (const auto* graphic = dynamic_cast<const Graphic*>(component.get())) {
            if (graphic->RaycastTarget()) return true;
        } else if (const auto* group = dynamic_cast<const UiGroup*>(component.get())) {
            if (group->BlocksPointer()) return true;
        }
    }
    return false;
}

bool PassesPointer(const SceneObject& object) {
    for (const UiGroup* group : object.GetAll<UiGroup>()) {
        if (group->Enabled() && !group->BlocksPointer()) return true;
    }
    return false;
}

// Depth first in draw order; the last hit is the topmost.
void FindLastHit(SceneObject& object, glm::vec2 screen, SceneObject*& last) {
    if (!object.IsActiveSelf() || object.IsDestroyPending()) return;
    // Tested before CatchesPointer, so a non-blocking group hides its object and the whole subtree
    // from the pointer, even graphics with raycastTarget on.
    if (PassesPointer(object)) return;
    if (CatchesPointer(object)) {
        const UiRect* rect = object.Get<UiRect>();
        if (rect && rect->ContainsScreenPoint(screen)) last = &object;
    }
    // Children are visited even when the parent's rectangle misses, so one that sticks out of it
    // can be hit. Coming later, a child's hit replaces its parent's.
    for (SceneObject* child : object.Children()) FindLastHit(*child, screen, last);
}

struct HandlerOf {
    Component* component;
    PointerHandler* handler;
};

std::vector<HandlerOf> HandlersOf(SceneObject& object) {
    std::vector<HandlerOf> handlers;
    for (const auto& component : object.Components()) {
        if (component->IsDestroyPending() || !component->IsActiveAndEnabled()) continue;
        if (auto* handler = dynamic_cast<PointerHandler*>(component.get()))
            handlers.push_back({component.get(), handler});
    }
    return handlers;
}

// Each handler runs as a hook of its component, so a fault in a click names the button.
template <class F>
void Send(const Ref<SceneObject>& target, const char* hook, F&& call) {
    SceneObject* object = target.Get();
    // Checked on every send, because an earlier handler of the same release may have destroyed or
    // switched off the target.
    if (!object || object->IsDestroyPending() || !object->IsActiveInHierarchy()) return;
    for (const HandlerOf& h : HandlersOf(*object))
        object->GetWorld().CallHook(*h.component, hook, [&] { call(*h.handler); });
}

}  // namespace

PointerRouter& PointerRouter::Of(World& world) {
    return world.Service<PointerRouter>();
}

bool PointerRouter::MultiTouch() const {
    return Device::MultiTouchEnabled();
}

void PointerRouter::SetMultiTouch(bool enabled) {
    Device::SetMultiTouchEnabled(enabled);
}

void PointerRouter::Push(const PointerSample& sample) {
    m_queue.push_back(sample);
}

void PointerRouter::Reset() {
    m_queue.clear();
    m_presses.clear();
    m_primaryFinger = -1;
}

void PointerRouter::Process() {
    // Handlers may push samples (a replay, a test); those wait for the next stage.
    std::vector<PointerSample> samples;
    samples.swap(m_queue);
    for (const PointerSample& sample : samples) Handle(sample);
}

SceneObject* PointerRouter::Raycast(World& world, glm::vec2 screen) {
    for (Canvas* canvas : CanvasesTopFirst(world)) {
        SceneObject* last = nullptr;
        FindLastHit(canvas->Object(), screen, last);
        if (last) return last;
    }
    return nullptr;
}

SceneObject* PointerRouter::FindTarget(World& world, glm::vec2 screen, SceneObject** hit) {
    SceneObject* top = Raycast(world, screen);
    if (hit) *hit = top;
    // The walk starts at the hit itself. A blocker with no handler on it or its ancestors yields
    // nullptr, not the element behind it.
    for (SceneObject* o = top; o; o = o->Parent()) {
        if (!HandlersOf(*o).empty()) return o;
    }
    return nullptr;
}

// With multi-touch off, finger 0 going down becomes the primary one, finger 1 is then refused, and
// HandleUp frees the slot by setting -1. A move from finger 0 before any press is refused too.
bool PointerRouter::Accepts(int finger, PointerKind kind) {
    if (MultiTouch()) return true;
    // A press begun while multi-touch was on still ends normally.
    if (kind == PointerKind::Up && finger != m_primaryFinger && m_presses.count(finger)) return true;
    if (m_primaryFinger < 0 && kind == PointerKind::Down) m_primaryFinger = finger;
    return finger == m_primaryFinger;
}

void PointerRouter::Handle(const PointerSample& sample) {
    if (!Accepts(sample.finger, sample.kind)) return;
    const glm::vec2 screen = Canvas::WindowToScreen(sample.windowPixels);
    switch (sample.kind) {
        case PointerKind::Down:
            HandleDown(sample.finger, screen);
            break;
        case PointerKind::Move:
            HandleMove(sample.finger, screen);
            break;
        case PointerKind::Up:
            HandleUp(sample.finger, screen);
            break;
    }
}

void PointerRouter::HandleDown(int finger, glm::vec2 screen) {
    // A second down without an up (a lost release) ends the old press first.
    if (m_presses.count(finger)) HandleUp(finger, screen);
    Press press;
    // May be empty; the press is still recorded, so IsPressed reports the finger and sliding onto
    // an element later does not press it.
    press.target = FindTarget(m_world, screen);
    press.pressPosition = screen;
    press.lastDragPosition = screen;
    m_presses[finger] = press;

    PointerEventData data;
    data.finger = finger;
    data.position = screen;
    data.pressPosition = screen;
    data.pressTarget = press.target;
    data.currentTarget = press.target;
    Send(press.target, "OnPointerDown", [&](PointerHandler& h) { h.OnPointerDown(data); });
}

void PointerRouter::HandleMove(int finger, glm::vec2 screen) {
    auto it = m_presses.find(finger);
    if (it == m_presses.end()) return;  // hovering: no notification
    Press& press = it->second;
    if (!press.target) return;  // pressed on nothing or on a blocker
    const bool begins = !press.dragging;
    // With the default threshold of 10, a press at (100, 100) moved to (103, 104) is 5 pixels away
    // and ignored; at (106, 108) it is exactly 10 and the drag begins. That first delta is (6, 8),
    // as the ignored move left lastDragPosition alone.
    if (begins && glm::length(screen - press.pressPosition) < m_dragThreshold) return;
    PointerEventData data;
    data.finger = finger;
    data.position = screen;
    data.pressPosition = press.pressPosition;
    data.pressTarget = press.target;
    data.dragging = true;
    data.delta = screen - press.lastDragPosition;
    // Copied because a reset in OnBeginDrag erases `press`, and OnDrag is still sent afterwards.
    const Ref<SceneObject> target = press.target;
    // The press is settled before any handler runs: a handler may reset the router.
    press.dragging = true;
    press.lastDragPosition = screen;
    if (begins) Send(target, "OnBeginDrag", [&](PointerHandler& h) { h.OnBeginDrag(data); });
    Send(target, "OnDrag", [&](PointerHandler& h) { h.OnDrag(data); });
}

void PointerRouter::HandleUp(int finger, glm::vec2 screen) {
    auto it = m_presses.find(finger);
    if (it == m_presses.end()) return;
    // Copied and erased before any handler runs, so IsPressed is already false inside them and a
    // reset cannot invalidate the data used below.
    const Press press = it->second;
    m_presses.erase(it);
    if (finger == m_primaryFinger) m_primaryFinger = -1;
    if (!press.target) return;

    PointerEventData data;
    data.finger = finger;
    data.position = screen;
    data.pressPosition = press.pressPosition;
    data.delta = screen - press.lastDragPosition;
    data.dragging = press.dragging;
    data.pressTarget = press.target;
    // Found before OnPointerUp is sent, so what that handler changes cannot redirect the click.
    data.currentTarget = FindTarget(m_world, screen);
    Send(press.target, "OnPointerUp", [&](PointerHandler& h) { h.OnPointerUp(data); });
    // A drag does not cancel the click; a handler that cares can read data.dragging.
    if (data.currentTarget && data.currentTarget == press.target) {
        Send(press.target, "OnPointerClick", [&](PointerHandler& h) { h.OnPointerClick(data); });
    }
    if (press.dragging) Send(press.target, "OnEndDrag", [&](PointerHandler& h) { h.OnEndDrag(data); });
}

}  // namespace engine
