#pragma once
// A clickable UI element: raises OnClick when a press is released over it while it is
// interactable (its own flag and every UiGroup above it), and shrinks a little while
// pressed so the player feels the touch. The shrink is drawn, not written to the
// Transform, so scale tweens on the same object are never disturbed. A button holding the
// keyboard's focus (see UiGroup) swells and breathes the same drawn way, so it shows.
//
// Data file fields (all optional):
//   "interactable": bool          default true
//   "pressScale": n               drawn scale while pressed (default 0.94)
//   "onClick": [ { "target": "@id:Type", "method": "PressSettingsButton" }, ... ]
//       calls made on every click, before the listeners added from code; the method must
//       be registered with UiActions for that component type.
#include <functional>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/data/type_description.h"
#include "engine/ui/pointer_handler.h"

namespace engine {

// One click binding written in a scene file.
struct ButtonBinding {
    Ref<Component> target;
    std::string method;
    std::function<void()> call;  // resolved once the scene's references are
};

template <>
struct FieldTraits<ButtonBinding> {
    static void Read(const nlohmann::json& j, ButtonBinding& out, ReadContext& ctx);
};

class Button : public Component, public PointerHandler {
public:
    using ListenerHandle = Event<>::Handle;
    static void Describe(Describer<Button>& d);  // the data file fields listed above

    Event<> OnClick;  // code listeners; raised after the scene's bindings

    ListenerHandle AddListener(std::function<void()> listener);  // keep the handle to remove it
    bool RemoveListener(ListenerHandle handle);                  // false when it was not registered
    void ClearListeners();  // removes every listener added from code; scene bindings stay

    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool interactable);
    bool IsInteractableInHierarchy() const;  // its flag and every UiGroup above it
    bool IsPressed() const { return m_pressed; }
    float FeedbackScale() const { return m_feedbackScale; }  // 1 at rest, towards pressScale when held
    bool HasFocus() const { return m_focused; }
    void SetFocus(bool focused) { m_focused = focused; }  // UiGroup's focus moves keep one per world
    // The middle of the drawn rectangle in window pixels (origin top-left, y down), where a tap
    // on this button lands; the object's own position when it has no rectangle.
    glm::vec2 CentreWindowPixels() const;
    void Click();  // runs the bindings and listeners as a click would (when interactable)

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnPointerClick(const PointerEventData& data) override;

protected:
    void OnFrame() override;
    void OnDisabled() override;

private:
    bool m_interactable = true;
    float m_pressScale = 0.94f;
    std::vector<ButtonBinding> m_bindings;
    bool m_pressed = false;
    bool m_focused = false;
    float m_feedbackScale = 1.0f;
};

}  // namespace engine
