#pragma once
// A recorded run of input: timed pointer events in window pixels, key strokes and gamepad
// buttons and stick moves, read from a JSON-lines file:
//   {"t": 1.5, "type": "down", "x": 270, "y": 800}     down / move / up, an optional "finger"
//   {"t": 2.0, "type": "key_down", "key": "Left"}      key_down / key_up, by SDL's key name
//   {"t": 2.1, "type": "button_down", "button": "A"}   button_down / button_up, a gamepad button
//   {"t": 2.2, "type": "stick", "x": -0.5, "y": 0}     the gamepad's left stick, -1..1 each way
// The application hands each event to the UI's pointer router or to the keys once the run's
// clock reaches its time, so a replay goes through the real input path.
#include <cstddef>
#include <filesystem>
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ReplayScript {
public:
    enum class Kind { Down, Move, Up, KeyDown, KeyUp, Stick };
    struct Event {
        double seconds = 0.0;  // on the run's real clock (the virtual clock when headless)
        Kind kind = Kind::Down;
        int finger = 0;
        glm::vec2 windowPixels{0.0f};
        std::string key;        // KeyDown / KeyUp: a key name, or "Pad" + the button for a gamepad's
        glm::vec2 stick{0.0f};  // Stick: -1..1 each way

        bool IsPointer() const { return kind == Kind::Down || kind == Kind::Move || kind == Kind::Up; }
    };

    // Parses the text of a replay file; `file` names it in errors. Throws DataError
    // "file:line: what was expected" for the first bad line. Blank lines are skipped.
    static ReplayScript Parse(std::string_view text, const std::string& file);
    // Reads and parses a regular file (or a link to one); throws DataError naming the path for
    // anything else (a folder, a pipe, a device) and for a file that cannot be read.
    static ReplayScript Load(const std::filesystem::path& file);

    const std::vector<Event>& Events() const { return m_events; }
    // The events whose time has come by `seconds`, each handed out once, in file order.
    std::vector<Event> TakeDue(double seconds);
    bool IsFinished() const { return m_next >= m_events.size(); }

private:
    std::vector<Event> m_events;
    std::size_t m_next = 0;
};

}  // namespace engine
