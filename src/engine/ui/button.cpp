/*
 * Turns pointer events into clicks and eases a drawn scale that shows presses and focus. Scene
 * bindings are read as a target and a method name, then bound to a callable once references are
 * resolved. A click runs those callables first and the code listeners after them. The pressed and
 * focused flags pick the scale that OnFrame moves towards, and disabling the component resets all
 * three.
 */
#include "engine/ui/button.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_actions.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_rect.h"

namespace engine {

namespace {
constexpr float kFeedbackSeconds = 0.08f;  // time to reach the pressed scale or rest again
// A focused button is drawn larger, breathing slowly on real time so it shows during a pause.
constexpr float kFocusScale = 1.12f;
// Added and subtracted around kFocusScale, so a focused button swings between 1.08 and 1.16.
constexpr float kFocusBreath = 0.04f;
constexpr float kFocusBreathsPerSecond = 1.2f;
constexpr float kTwoPi = 6.2831853f;
}  // namespace

void FieldTraits<ButtonBinding>::Read(const nlohmann::json& j, ButtonBinding& out, ReadContext& ctx) {
    if (!j.is_object() || !j.contains("target") || !j.contains("method")) {
        ctx.Fail("expected {\"target\": \"@id:Type\", \"method\": \"Name\"}", j);
    }
    // The context's field name is extended for each nested read, so a failure names the exact
    // part, and put back at the end for whatever is read next.
    const std::string field = ctx.field;
    ctx.field = field + ".method";
    FieldTraits<std::string>::Read(j["method"], out.method, ctx);
    ctx.field = field + ".target";
    FieldTraits<Ref<Component>>::Read(j["target"], out.target, ctx);
    // The target can't be looked up until the references are resolved, so binding waits for this
    // callback. It holds `out` and `ctx` by reference, and both must still be in place when it
    // runs.
    ctx.AfterResolve([&out, &ctx]() {
        Component* target = out.target.Get();
        if (!target) ctx.Fail("the click target is missing");
        out.call = UiActions::Bind(*target, out.method);
        if (!out.call) {
            ctx.Fail("no click action \"" + out.method + "\" is registered for " +
                     (target->TypeName().empty() ? std::string("that component") : target->TypeName()));
        }
    });
    ctx.field = field;
}

void Button::Describe(Describer<Button>& d) {
    d.Field("interactable", &Button::m_interactable)
        .Field("pressScale", &Button::m_pressScale)
        .Field("onClick", &Button::m_bindings);
}

Button::ListenerHandle Button::AddListener(std::function<void()> listener) {
    return OnClick.Add(std::move(listener));
}

bool Button::RemoveListener(ListenerHandle handle) {
    return OnClick.Remove(handle);
}

void Button::ClearListeners() {
    OnClick.Clear();
}

void Button::SetInteractable(bool interactable) {
    m_interactable = interactable;
    // Drops a press in progress at once, so IsPressed does not stay true on a button that was just
    // switched off.
    if (!interactable) m_pressed = false;
}

bool Button::IsInteractableInHierarchy() const {
    return m_interactable && IsActiveAndEnabled() && UiGroup::EffectiveInteractable(Object());
}

void Button::Click() {
    // Checked once, up front: a binding that makes the button non-interactable does not stop the
    // remaining calls of the same click.
    if (!IsInteractableInHierarchy()) return;
    // Copy first: a binding may open a screen that rebinds this very button.
    std::vector<std::function<void()>> calls;
    for (const ButtonBinding& binding : m_bindings) {
        if (binding.call) calls.push_back(binding.call);
    }
    for (auto& call : calls) call();
    OnClick.Raise();
}

void Button::OnPointerDown(const PointerEventData&) {
    if (IsInteractableInHierarchy()) m_pressed = true;
}

void Button::OnPointerUp(const PointerEventData&) {
    m_pressed = false;
}

void Button::OnPointerClick(const PointerEventData&) {
    Click();
}

glm::vec2 Button::CentreWindowPixels() const {
    glm::vec2 centre(GetTransform().Position());
    // Without a UiRect the object's own position stands in for the middle of the bounds.
    if (const UiRect* rect = Get<UiRect>()) {
        glm::vec2 min, max;
        rect->ScreenBounds(min, max);
        centre = 0.5f * (min + max);
    }
    // UI space has y up and window pixels have y down, so y is flipped: in a window 1920 high, 500
    // becomes 1420.
    return {centre.x, static_cast<float>(Screen::Height()) - centre.y};
}

void Button::OnFrame() {
    // SetInteractable covers the button's own flag; this catches a press that is still held when a
    // UiGroup above it stops being interactable.
    if (m_pressed && !IsInteractableInHierarchy()) m_pressed = false;
    const Clock& clock = GetWorld().GetClock();
    float target = 1.0f;
    if (m_pressed) {
        target = m_pressScale;
    } else if (m_focused) {
        const auto phase = static_cast<float>(clock.RealSeconds()) * kFocusBreathsPerSecond * kTwoPi;
        target = kFocusScale + kFocusBreath * std::sin(phase);
    }
    // The largest distance from rest sets one speed for all moves. With pressScale 0.94 it is
    // max(0.06, 0.16) = 0.16, covered in 0.08 s, or 2 per second; the 0.06 shrink then takes 0.03
    // s. Unscaled time keeps this moving while the game is paused.
    const float reach = std::max(std::abs(1.0f - m_pressScale), kFocusScale + kFocusBreath - 1.0f);
    const float step = reach * clock.UnscaledDeltaSeconds() / kFeedbackSeconds;
    // Clamping to the target on both sides prevents overshoot, so a long frame lands exactly on
    // it.
    if (m_feedbackScale < target) {
        m_feedbackScale = std::min(target, m_feedbackScale + step);
    } else {
        m_feedbackScale = std::max(target, m_feedbackScale - step);
    }
}

void Button::OnDisabled() {
    m_pressed = false;
    m_focused = false;  // a screen that closes takes its focus with it
    m_feedbackScale = 1.0f;
}

}  // namespace engine
