/*
 * Reads, applies and toggles an SDL window's placement, and fits a stored placement onto a list of
 * displays. Fit is pure arithmetic on its arguments, so it can run without a window; Displays
 * supplies the list it expects, and Apply takes the result. Nothing is kept between calls: full
 * screen is read from SDL's window flags when needed.
 */
#include "engine/device/desktop_window.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {

// The far edges are excluded, so a display 1920 wide at x = 0 holds 1919 but not 1920, and
// side-by-side displays never both claim a point.
bool Holds(const DisplayArea& area, long long x, long long y) {
    return x >= area.x && x < static_cast<long long>(area.x) + area.width && y >= area.y &&
           y < static_cast<long long>(area.y) + area.height;
}

}  // namespace

std::optional<WindowPlacement> DesktopWindow::Fit(const WindowPlacement& stored,
                                                  const std::vector<DisplayArea>& displays) {
    if (displays.empty() || stored.width < kMinSide || stored.height < kMinSide) return std::nullopt;
    // Summed as 64 bits: a damaged file may hold numbers near the int range.
    const long long centreX = static_cast<long long>(stored.x) + stored.width / 2;
    const long long centreY = static_cast<long long>(stored.y) + stored.height / 2;
    const auto home = std::find_if(displays.begin(), displays.end(),
                                   [&](const DisplayArea& a) { return Holds(a, centreX, centreY); });
    // With x = 1800 and width 400 the centre is 2000. A second display starting at 1920 holds it,
    // and x is clamped to 1920; with a single display 1920 wide, the window is centred at x = 760.
    const DisplayArea& area = home != displays.end() ? *home : displays.front();
    if (area.width <= 0 || area.height <= 0) return std::nullopt;
    WindowPlacement placed = stored;
    placed.width = std::min(stored.width, area.width);
    placed.height = std::min(stored.height, area.height);
    if (home == displays.end()) {
        placed.x = area.x + (area.width - placed.width) / 2;
        placed.y = area.y + (area.height - placed.height) / 2;
        return placed;
    }
    // The size was capped to the area above, so the upper bound cannot fall below the lower one,
    // which std::clamp requires.
    placed.x = std::clamp(stored.x, area.x, area.x + area.width - placed.width);
    placed.y = std::clamp(stored.y, area.y, area.y + area.height - placed.height);
    return placed;
}

bool DesktopWindow::HasPlacement() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
}

std::vector<DisplayArea> DesktopWindow::Displays() {
    std::vector<DisplayArea> areas;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect rect{};
        // Falls back to the full bounds when the usable ones are unavailable, and skips the
        // display when both calls fail.
        if (SDL_GetDisplayUsableBounds(i, &rect) != 0 && SDL_GetDisplayBounds(i, &rect) != 0) continue;
        areas.push_back({rect.x, rect.y, rect.w, rect.h});
    }
    return areas;
}

WindowPlacement DesktopWindow::Read(SDL_Window* window) {
    WindowPlacement placement;
    SDL_GetWindowPosition(window, &placement.x, &placement.y);
    SDL_GetWindowSize(window, &placement.width, &placement.height);
    placement.fullScreen = IsFullScreen(window);
    return placement;
}

void DesktopWindow::Apply(SDL_Window* window, const WindowPlacement& placement) {
    SDL_SetWindowSize(window, placement.width, placement.height);
    SDL_SetWindowPosition(window, placement.x, placement.y);
    // ToggleFullScreen flips whatever it finds, so it is called only when the states differ.
    if (placement.fullScreen != IsFullScreen(window)) ToggleFullScreen(window);
}

bool DesktopWindow::ToggleFullScreen(SDL_Window* window) {
    const bool wanted = !IsFullScreen(window);
    // The desktop's own mode: no mode switch, the picture stays sharp and the switch is quick.
    if (SDL_SetWindowFullscreen(window, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return !wanted;
    return wanted;
}

bool DesktopWindow::IsFullScreen(SDL_Window* window) {
    // The desktop full screen flag contains this bit, so both kinds of full screen count.
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

}  // namespace engine
