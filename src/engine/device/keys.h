#pragma once
// The keyboard and the gamepad as the game reads them: which keys and pad buttons are held,
// which went down this frame, and where the left stick points. The window, a connected pad
// and a replay file all feed the same queue, so a replayed key stroke plays as a live one.
// Responsible for: applying the queued samples once a frame, in the order they came, and
// forgetting everything held when the run ends or the window loses the keyboard.
//
// Names: keyboard keys by SDL's key name ("Left", "A", "Space", "Return", "Escape", "Tab");
// pad buttons as "Pad" + the button ("PadA", "PadB", "PadStart", "PadLeft", "PadUp", ...).
// Main thread only.
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct KeySample {
    enum class Kind { Down, Up, Stick };
    Kind kind = Kind::Down;
    std::string key;        // Down and Up: the key or pad button
    glm::vec2 stick{0.0f};  // Stick: left stick, -1..1 each way, y down as SDL gives it
};

class Keys {
public:
    static Keys& Instance();  // the one set of keys that the window, the pads and a replay feed

    void Push(KeySample sample);  // queued until the next BeginFrame
    // Applies every queued sample in order; the presses seen here are this frame's. A key that
    // went down and up again in the same frame still counts as pressed this frame.
    void BeginFrame();
    void Reset();  // nothing held, nothing queued; the stick at rest

    bool IsHeld(std::string_view key) const;
    bool WasPressed(std::string_view key) const;                           // went down this frame
    const std::vector<std::string>& Pressed() const { return m_pressed; }  // this frame, in order
    glm::vec2 Stick() const { return m_stick; }
    std::vector<std::string> HeldKeyboardKeys() const;  // held keys that are not pad buttons

    // The name of a pad button for SDL's game controller button string ("a" -> "PadA",
    // "dpleft" -> "PadLeft"); empty for a button the game has no name for.
    static std::string PadButtonName(std::string_view sdlButton);
    static bool IsPadButton(std::string_view name);  // one of the names PadButtonName gives

private:
    std::vector<KeySample> m_queue;
    std::vector<std::string> m_held;
    std::vector<std::string> m_pressed;
    glm::vec2 m_stick{0.0f};
};

}  // namespace engine
