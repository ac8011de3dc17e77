#pragma once
// The screenshots a run was asked for, taken on the first frame whose game time has
// reached each one's time. Knows when a shot is due; the application captures it.
#include <vector>

#include "engine/app/app_options.h"

namespace engine {

class ScreenshotSchedule {
public:
    explicit ScreenshotSchedule(std::vector<ScreenshotRequest> requests);

    // The requests due at `gameSeconds` and not handed out before, in the order given.
    std::vector<ScreenshotRequest> TakeDue(double gameSeconds);
    // The requests that TakeDue(gameSeconds) would hand out, leaving them pending.
    std::vector<ScreenshotRequest> DueAt(double gameSeconds) const;
    const std::vector<ScreenshotRequest>& Pending() const { return m_pending; }  // never reached

private:
    std::vector<ScreenshotRequest> m_pending;
};

}  // namespace engine
