/*
 * Tracks at most one press, from a PointerDown inside a corner until that finger lifts or leaves
 * it, while Poll compares its age with the hold time.
 */
#include "engine/debugpanel/corner_press_detector.h"

#include <algorithm>

namespace engine {

bool CornerPressDetector::InCorner(glm::vec2 p, glm::vec2 screen) {
    // A 1080 by 1920 screen gives squares of 129.6 pixels; a shorter side of 300 would give 36, so
    // the minimum of 40 applies.
    const float side = std::max(kMinCornerPixels, kCornerFraction * std::min(screen.x, screen.y));
    const bool nearX = p.x < side || p.x >= screen.x - side;
    const bool nearY = p.y < side || p.y >= screen.y - side;
    return nearX && nearY;
}

void CornerPressDetector::PointerDown(int finger, glm::vec2 windowPixels, glm::vec2 screenPixels,
                                      double seconds) {
    if (m_press) return;  // a second finger neither starts nor cancels the gesture
    if (!InCorner(windowPixels, screenPixels)) return;
    m_press = Press{finger, seconds, screenPixels, false};
}

void CornerPressDetector::PointerMove(int finger, glm::vec2 windowPixels) {
    if (m_press && m_press->finger == finger && !InCorner(windowPixels, m_press->screenPixels))
        m_press.reset();
}

void CornerPressDetector::PointerUp(int finger) {
    if (m_press && m_press->finger == finger) m_press.reset();
}

bool CornerPressDetector::Poll(double seconds) {
    // A fired press stays stored until release, so holding on cannot trigger it again.
    if (!m_press || m_press->fired || seconds - m_press->startSeconds < kHoldSeconds) return false;
    m_press->fired = true;
    return true;
}

}  // namespace engine
