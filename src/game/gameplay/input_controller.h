#pragma once
// The one entry point for the player's input during play: the full-screen input area's
// pointer notifications become six static events that any component may hear without
// holding the controller, and the keyboard and gamepad play through that same path.
// Responsible for: normalising drag positions by the screen size of the moment; a held
// steering key or the stick sliding a finger of their own across the input area at a
// steady speed (so they steer, start the run and dismiss hints exactly as a finger does);
// and the screen keys: confirm (Space, Enter, pad A) taps the focused button or starts the
// run, back (Esc, pad B) closes the pop-up in front or pauses the run, pad Start pauses and
// resumes, Tab and the arrows move the focus between a screen's buttons.
// It keeps no gameplay state and adds no filtering of its own to touches.
#include <glm/glm.hpp>
#include <string_view>

#include "engine/core/event.h"
#include "engine/data/type_description.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_group.h"
#include "game/flow/singleton.h"

class ContentBase;

class InputController : public Singleton<InputController>, public engine::PointerHandler {
public:
    static inline engine::Event<glm::vec2> PointerDown;  // press position in pixels
    static inline engine::Event<> PointerUp;
    static inline engine::Event<glm::vec2> ScaledDragging;  // position / screen size: 0..1, not clamped
    static inline engine::Event<glm::vec2> DeltaDragging;   // movement in pixels since the previous drag
    static inline engine::Event<const engine::PointerEventData&> DragBegin;
    static inline engine::Event<const engine::PointerEventData&> DragEnd;

    // The finger that keys and the gamepad slide and tap with; touches count up from 1.
    static constexpr int kKeyFinger = 30;

    static void Describe(engine::Describer<InputController>& d) {
        d.Field("_keySlideSpeed", &InputController::_keySlideSpeed);
    }

    void OnBeginDrag(const engine::PointerEventData& eventData) override;  // raises DragBegin
    // Raises ScaledDragging, then DeltaDragging, with this notification's data.
    void OnDrag(const engine::PointerEventData& eventData) override;
    void OnEndDrag(const engine::PointerEventData& eventData) override;      // raises DragEnd
    void OnPointerDown(const engine::PointerEventData& eventData) override;  // raises PointerDown
    void OnPointerUp(const engine::PointerEventData& eventData) override;    // raises PointerUp

    glm::vec2 CachedDragVector() const { return _cachedDragVector; }  // the last normalised position
    float KeySlideSpeed() const { return _keySlideSpeed; }            // screen widths per second
    bool IsKeyFingerDown() const { return _keyFingerDown; }
    // -1..1: where the held keys, the d-pad and the stick steer this frame (right positive).
    static float SteeringInput();

protected:
    void OnAwake() override;  // checks the slide speed
    void OnFrame() override;  // the keys of this frame: steering, then the screen keys
    void OnDisabled() override;

private:
    bool CanSteer() const;         // the start or game screen, the input area in front
    glm::vec2 FingerHome() const;  // window pixels where the key finger goes down
    void SlideKeyFinger(float steer);
    void LiftKeyFinger();
    void TapAt(glm::vec2 windowPixels);
    void HandleScreenKeys();
    void HandleScreenKey(std::string_view key);
    void Confirm();
    void Back();
    void PauseOrResume();
    void MoveFocus(engine::FocusStep step);
    ContentBase* TopPopUp() const;  // the open pop-up drawn in front, nullptr when none is

    glm::vec2 _cachedDragVector{0.0f};
    int _screenWidth = 0;  // the screen size of the last drag
    int _screenHeight = 0;
    float _keySlideSpeed = 0.5f;  // screen widths per second that a held key slides its finger
    bool _keyFingerDown = false;
    glm::vec2 _keyFinger{0.0f};  // window pixels
};
