#pragma once
// Recognises the touch gesture that opens the debug panel on a phone: one finger held
// still in a corner of the screen for a while. Fed with pointer samples and the real
// clock; knows nothing of SDL, so the gesture is tested without a window.
#include <glm/vec2.hpp>
#include <optional>

namespace engine {

class CornerPressDetector {
public:
    static constexpr double kHoldSeconds = 1.0;
    static constexpr float kCornerFraction = 0.12f;  // of the shorter screen side
    static constexpr float kMinCornerPixels = 40.0f;

    void PointerDown(int finger, glm::vec2 windowPixels, glm::vec2 screenPixels, double seconds);
    void PointerMove(int finger, glm::vec2 windowPixels);  // leaving the corner cancels the press
    void PointerUp(int finger);
    // True once per press, on the first poll at least kHoldSeconds after it began.
    bool Poll(double seconds);

    // Whether a point lies in one of the four corner squares of a screen of that size.
    static bool InCorner(glm::vec2 windowPixels, glm::vec2 screenPixels);

private:
    struct Press {
        int finger = 0;
        double startSeconds = 0.0;
        glm::vec2 screenPixels{0.0f};
        bool fired = false;
    };
    std::optional<Press> m_press;
};

}  // namespace engine
