#include "game/gameplay/input_controller.h"

#include <algorithm>
#include <iostream>
#include <string_view>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/device/keys.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/pointer_router.h"
#include "game/flow/canvas_controller.h"
#include "game/screens/no_internet_pop_up.h"
#include "game/screens/pause_pop_up.h"
#include "game/screens/settings_pop_up.h"
#include "game/screens/skin_pop_up.h"

namespace {

using engine::Keys;

// Lifted straight up past the drag threshold as it goes down, so the first sideways step of
// a held key already steers (a stroke's first movement steers by nothing).
constexpr float kLiftPixels = 24.0f;
// Where the key finger goes down: the middle of the input area, low, clear of the start
// screen's buttons, as a thumb would rest.
constexpr float kHomeHeight = 0.7f;

constexpr std::string_view kConfirmKeys[] = {"Return", "Keypad Enter", "Space", "PadA"};
constexpr std::string_view kBackKeys[] = {"Escape", "AC Back", "PadB"};

template <std::size_t N>
bool IsOneOf(std::string_view key, const std::string_view (&keys)[N]) {
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

// Held now, or pressed this frame: a tap shorter than a frame still slides for one.
bool AnyDown(std::initializer_list<std::string_view> keys) {
    return std::any_of(keys.begin(), keys.end(), [](std::string_view k) {
        return Keys::Instance().IsHeld(k) || Keys::Instance().WasPressed(k);
    });
}

void Push(engine::World& world, engine::PointerKind kind, glm::vec2 windowPixels) {
    engine::PointerRouter::Of(world).Push({kind, InputController::kKeyFinger, windowPixels});
}

glm::vec2 WindowToScreen(glm::vec2 windowPixels) {
    return {windowPixels.x, static_cast<float>(engine::Screen::Height()) - windowPixels.y};
}

bool IsFrontPopUp(const engine::SceneObject& object) {
    return object.Get<SettingsPopUp>() || object.Get<SkinPopUp>() || object.Get<PausePopUp>() ||
           object.Get<NoInternetPopUp>();
}

}  // namespace

void InputController::OnAwake() {
    if (!(_keySlideSpeed > 0.0f)) {
        std::cerr << Object().Path()
                  << ": InputController._keySlideSpeed: expected screen widths per second above 0, got "
                  << _keySlideSpeed << "; keys slide at 0.5\n";
        _keySlideSpeed = 0.5f;
    }
}

// ---- Touches ----

void InputController::OnBeginDrag(const engine::PointerEventData& eventData) {
    DragBegin.Raise(eventData);
}

void InputController::OnDrag(const engine::PointerEventData& eventData) {
    // The size of the moment: a window resized or turned full screen mid-run must steer the same.
    _screenWidth = engine::Screen::Width();
    _screenHeight = engine::Screen::Height();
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

// ---- Keys and gamepad ----

float InputController::SteeringInput() {
    float steer = 0.0f;
    if (AnyDown({"Left", "A", "PadLeft"})) steer -= 1.0f;
    if (AnyDown({"Right", "D", "PadRight"})) steer += 1.0f;
    steer += Keys::Instance().Stick().x;
    return std::clamp(steer, -1.0f, 1.0f);
}

void InputController::OnFrame() {
    // The hit test only while something steers: a frame without keys costs a few compares.
    const float steer = SteeringInput();
    if (steer != 0.0f && CanSteer()) {
        SlideKeyFinger(steer);
    } else if (_keyFingerDown) {
        LiftKeyFinger();
    }
    HandleScreenKeys();
}

void InputController::OnDisabled() {
    if (_keyFingerDown) LiftKeyFinger();
}

bool InputController::CanSteer() const {
    const CanvasController* canvas = CanvasController::Instance();
    if (!canvas) return false;
    const PanelType panel = canvas->CurrentPanel();
    if (panel != PanelType::Game && panel != PanelType::Start) return false;
    // Anything in front of the input area (a pop-up, a fade) takes the finger instead.
    return engine::PointerRouter::FindTarget(GetWorld(), WindowToScreen(FingerHome())) == &Object();
}

glm::vec2 InputController::FingerHome() const {
    return {0.5f * static_cast<float>(engine::Screen::Width()),
            kHomeHeight * static_cast<float>(engine::Screen::Height())};
}

// A held key is a finger sliding at a steady speed: the same drags, at the same places in the
// frame, as a player's finger moving that fast would give.
void InputController::SlideKeyFinger(float steer) {
    if (!_keyFingerDown) {
        _keyFingerDown = true;
        _keyFinger = FingerHome();
        Push(GetWorld(), engine::PointerKind::Down, _keyFinger);
        _keyFinger.y -= kLiftPixels;
        Push(GetWorld(), engine::PointerKind::Move, _keyFinger);
    }
    const float dt = GetWorld().GetClock().UnscaledDeltaSeconds();
    _keyFinger.x += steer * _keySlideSpeed * static_cast<float>(engine::Screen::Width()) * dt;
    Push(GetWorld(), engine::PointerKind::Move, _keyFinger);
}

void InputController::LiftKeyFinger() {
    _keyFingerDown = false;
    Push(GetWorld(), engine::PointerKind::Up, _keyFinger);
}

void InputController::TapAt(glm::vec2 windowPixels) {
    if (_keyFingerDown) LiftKeyFinger();
    Push(GetWorld(), engine::PointerKind::Down, windowPixels);
    Push(GetWorld(), engine::PointerKind::Up, windowPixels);
}

void InputController::HandleScreenKeys() {
    // Copied, since a key's action may open a screen; each press acts in the order it came,
    // so three quick Tabs within one frame still move the focus three times.
    const std::vector<std::string> pressed = Keys::Instance().Pressed();
    for (const std::string& key : pressed) HandleScreenKey(key);
}

void InputController::HandleScreenKey(std::string_view key) {
    if (IsOneOf(key, kBackKeys)) return Back();
    if (key == "PadStart") return PauseOrResume();
    if (IsOneOf(key, kConfirmKeys)) return Confirm();
    if (key == "Tab") {
        const bool back = AnyDown({"Left Shift", "Right Shift"});
        return MoveFocus(back ? engine::FocusStep::Previous : engine::FocusStep::Next);
    }
    if (key == "Up" || key == "PadUp") return MoveFocus(engine::FocusStep::Up);
    if (key == "Down" || key == "PadDown") return MoveFocus(engine::FocusStep::Down);
    const bool left = key == "Left" || key == "PadLeft";
    const bool right = key == "Right" || key == "PadRight";
    // On a screen with the ball in front the sideways keys steer; elsewhere they move the focus.
    if ((left || right) && !CanSteer()) MoveFocus(left ? engine::FocusStep::Left : engine::FocusStep::Right);
}

void InputController::Confirm() {
    engine::World& world = GetWorld();
    if (engine::Button* focused = engine::UiGroup::FocusedButton(world)) {
        TapAt(focused->CentreWindowPixels());
        return;
    }
    const CanvasController* canvas = CanvasController::Instance();
    const PanelType panel = canvas ? canvas->CurrentPanel() : PanelType::Game;
    if (CanSteer()) {
        if (panel == PanelType::Start) TapAt(FingerHome());  // a tap starts the run
        return;
    }
    // A result screen's first button is the one it is there for (collect, retry).
    const bool resultScreen = (panel == PanelType::Win || panel == PanelType::Lose) && !TopPopUp();
    engine::Button* first = engine::UiGroup::MoveFocus(world, engine::FocusStep::Next);
    if (first && resultScreen) TapAt(first->CentreWindowPixels());
}

void InputController::Back() {
    ContentBase* top = TopPopUp();
    if (!top) {
        const CanvasController* canvas = CanvasController::Instance();
        if (canvas && canvas->CurrentPanel() == PanelType::Game) {
            PausePopUp::OpenPause(GetWorld());
        } else {
            engine::UiGroup::ClearFocus(GetWorld());  // nothing to close: Space starts the run again
        }
        return;
    }
    // The no-internet pop-up stays until a try-again finds the network.
    if (auto* settings = dynamic_cast<SettingsPopUp*>(top)) settings->PressCloseButton();
    if (auto* skins = dynamic_cast<SkinPopUp*>(top)) skins->CloseElement();
    if (auto* pause = dynamic_cast<PausePopUp*>(top)) pause->PressResumeButton();
}

void InputController::PauseOrResume() {
    ContentBase* top = TopPopUp();
    if (auto* pause = dynamic_cast<PausePopUp*>(top)) {
        pause->PressResumeButton();
        return;
    }
    const CanvasController* canvas = CanvasController::Instance();
    if (!top && canvas && canvas->CurrentPanel() == PanelType::Game) PausePopUp::OpenPause(GetWorld());
}

void InputController::MoveFocus(engine::FocusStep step) {
    engine::UiGroup::MoveFocus(GetWorld(), step);
}

// Pop-ups are drawn in the order they sit under the canvas: the last one open is in front.
ContentBase* InputController::TopPopUp() const {
    const CanvasController* canvas = CanvasController::Instance();
    if (!canvas) return nullptr;
    const auto& children = canvas->Object().Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        engine::SceneObject* child = *it;
        if (!child->IsActiveSelf() || child->IsDestroyPending() || !IsFrontPopUp(*child)) continue;
        return child->Get<ContentBase>();
    }
    return nullptr;
}
