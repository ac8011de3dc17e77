/*
 * Holds the screenshot requests not yet handed out and picks those whose game time has come,
 * keeping the order given. TakeDue copies them through DueAt, then erases with the same IsDue
 * test, so what it returns is what leaves the list.
 */
#include "engine/app/screenshot_schedule.h"

#include <algorithm>

namespace engine {
namespace {
// Frame times are sums of float deltas: 60 frames of 1/60 s may land a hair under 1 s.
constexpr double kToleranceSeconds = 1e-4;
}  // namespace

ScreenshotSchedule::ScreenshotSchedule(std::vector<ScreenshotRequest> requests)
    : m_pending(std::move(requests)) {}

namespace {
// A request for 1.0 s is due at 0.99995 s, because the tolerance lifts that to 1.00005, but not at
// 0.9998 s.
bool IsDue(const ScreenshotRequest& request, double gameSeconds) {
    return request.gameSeconds <= gameSeconds + kToleranceSeconds;
}
}  // namespace

std::vector<ScreenshotRequest> ScreenshotSchedule::TakeDue(double gameSeconds) {
    std::vector<ScreenshotRequest> due = DueAt(gameSeconds);
    auto isDue = [&](const ScreenshotRequest& r) { return IsDue(r, gameSeconds); };
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(), isDue), m_pending.end());
    return due;
}

std::vector<ScreenshotRequest> ScreenshotSchedule::DueAt(double gameSeconds) const {
    std::vector<ScreenshotRequest> due;
    auto isDue = [&](const ScreenshotRequest& r) { return IsDue(r, gameSeconds); };
    std::copy_if(m_pending.begin(), m_pending.end(), std::back_inserter(due), isDue);
    return due;
}

}  // namespace engine
