#pragma once
// The desktop window's place on the screen: full screen on and off, and a placement kept from
// an earlier run fitted onto the displays there are now, so a window never comes back off
// screen or larger than the display it opens on.
// Responsible for: reading and applying position, size and full screen of an SDL window,
// and the settings keys they are kept under. Main thread only.
#include <optional>
#include <vector>

struct SDL_Window;

namespace engine {

struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool fullScreen = false;

    bool operator==(const WindowPlacement&) const = default;
};

// A display's usable area (without panels and docks), in window coordinates.
struct DisplayArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class DesktopWindow {
public:
    static constexpr int kMinSide = 120;  // smaller than this, a stored size is taken as damage

    // `stored` as it can be shown on `displays`: the size capped to the display that holds the
    // window's centre (or the first display, then centred), the window moved fully onto it.
    // nullopt when the stored size is unusable or there is no display; the caller keeps its own.
    static std::optional<WindowPlacement> Fit(const WindowPlacement& stored,
                                              const std::vector<DisplayArea>& displays);
    static std::vector<DisplayArea> Displays();  // usable bounds of each display SDL knows
    // False in a browser, where the page sizes and places the game's canvas itself.
    static bool HasPlacement();

    // The window's place and size as it is now; in full screen, the windowed size it goes back
    // to is not known here, so callers keep the last windowed placement themselves.
    static WindowPlacement Read(SDL_Window* window);
    static void Apply(SDL_Window* window, const WindowPlacement& placement);
    // Switches between a window and the desktop's full screen; returns whether it is full screen now.
    static bool ToggleFullScreen(SDL_Window* window);
    static bool IsFullScreen(SDL_Window* window);

    // The settings keys a placement is kept under ("window.x", ..., "window.fullScreen").
    static constexpr const char* kKeyX = "window.x";
    static constexpr const char* kKeyY = "window.y";
    static constexpr const char* kKeyWidth = "window.width";
    static constexpr const char* kKeyHeight = "window.height";
    static constexpr const char* kKeyFullScreen = "window.fullScreen";
};

}  // namespace engine
