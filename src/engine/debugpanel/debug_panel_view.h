#pragma once
// Draws the DebugPanel's entries with Dear ImGui over the game and opens and closes
// it: F1 toggles it, and so does a long press on a screen corner. Owns the ImGui
// context and its SDL and OpenGL back ends for one window (RAII).
// Responsible for: feeding SDL events to ImGui and telling the caller which ones the
// panel took (a press that lands on the panel window is the panel's, with its motion
// and release wherever they happen), drawing after the game (so screenshots include
// it), and running the actions pressed on the panel after the frame, when they can
// change the registry safely.
#include <cstdint>
#include <glm/glm.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/debugpanel/corner_press_detector.h"

struct SDL_Window;
union SDL_Event;
struct ImGuiContext;

namespace engine {

class DebugPanel;

class DebugPanelView {
public:
    // Needs a current GL 3.3 context made for `window`; throws std::runtime_error when ImGui cannot start.
    DebugPanelView(SDL_Window* window, void* glContext, DebugPanel& panel);
    ~DebugPanelView();
    DebugPanelView(const DebugPanelView&) = delete;
    DebugPanelView& operator=(const DebugPanelView&) = delete;

    // Looks at one event; true when the panel used it and the game should not see it. A press
    // over the shown panel window is taken, and so is every motion and the release of that press
    // (even outside the window or after the panel hides); a press that began beside the panel
    // stays the game's to its release. So the game never sees half of a press.
    bool HandleEvent(const SDL_Event& event, double realSeconds);
    // Draws the panel into the current framebuffer when it is shown; call after the game has drawn.
    void Draw(double realSeconds);

private:
    void TrackMouse(const SDL_Event& event);
    bool ClaimsPointer(const SDL_Event& event, glm::vec2 screen);
    bool IsOverWindow(glm::vec2 pixels) const;  // inside the panel window as last drawn, while shown
    void BuildWindow();
    void DrawEntries(const std::string& category);

    SDL_Window* m_window;
    DebugPanel& m_panel;
    ImGuiContext* m_context = nullptr;
    CornerPressDetector m_corner;
    std::vector<std::pair<std::string, std::string>> m_pendingActions;  // (category, name)
    float m_scale = 1.0f;
    // The pointer as the events told it: SDL's own mouse state is not updated by injected
    // events (replays, tests) nor tracked without window focus (headless runs).
    glm::vec2 m_mousePixels{-1.0f, -1.0f};
    bool m_mouseDown = false;
    bool m_pressedSinceFrame = false;  // a press and release within one frame still clicks
    // The panel window as last drawn, in window pixels. ImGui's own WantCaptureMouse answers for
    // the pointer of the last frame, so a press that arrives with no motion before it (a touch, an
    // injected event) is judged against where the window is instead.
    glm::vec2 m_windowMin{0.0f};
    glm::vec2 m_windowMax{0.0f};
    bool m_mousePressOnPanel = false;         // the left button went down over the panel
    std::set<std::int64_t> m_fingersOnPanel;  // SDL finger ids of touches that went down over the panel
};

}  // namespace engine
