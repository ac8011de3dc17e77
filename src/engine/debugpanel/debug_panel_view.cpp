/*
 * Turns SDL events and one draw call per frame into an ImGui window for the DebugPanel.
 * HandleEvent feeds the corner detector, the view's own pointer record and ImGui, then decides
 * whether the game may see the event, by testing it against the window rectangle stored when the
 * panel was last drawn. Draw polls the corner detector, builds the frame from that pointer record,
 * renders it and then invokes the buttons queued while building. Both select this view's ImGui
 * context before calling ImGui.
 */
#include "engine/debugpanel/debug_panel_view.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "backends/imgui_impl_opengl3.h"
#include "backends/imgui_impl_sdl.h"
#include "engine/debugpanel/debug_panel.h"

namespace engine {
namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The panel's shaders follow the game's: GL 3.3 core on the desktop, GL ES 3.0 in the browser.
#ifdef SNOWROLL_GLES
constexpr const char* kGlslVersion = "#version 300 es";
#else
constexpr const char* kGlslVersion = "#version 330 core";
#endif
constexpr float kBaseFontPixels = 15.0f;
// At this height the scale is 1 and shorter windows keep 1; a height of 1920 gives 2, and from
// 2880 up it stays at 3.
constexpr float kReferenceHeight = 960.0f;  // the default portrait window

// Measured in window coordinates, the units of SDL's mouse events, which can differ from the
// framebuffer's pixels on a high-density display.
glm::vec2 WindowSize(SDL_Window* window) {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace

DebugPanelView::DebugPanelView(SDL_Window* window, void* glContext, DebugPanel& panel)
    : m_window(window), m_panel(panel) {
    IMGUI_CHECKVERSION();
    m_context = ImGui::CreateContext();
    ImGui::SetCurrentContext(m_context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the panel's layout is not worth a file in the player's folder
    io.LogFilename = nullptr;
    // Text stays readable on a large phone-shaped window: scale with its height.
    m_scale = std::clamp(WindowSize(window).y / kReferenceHeight, 1.0f, 3.0f);
    // One branch or the other applies the scale to text, never both: a loaded font is rasterised
    // at its final size, while ImGui's built-in font is stretched when drawn.
    if (std::filesystem::exists(kFontPath))
        io.Fonts->AddFontFromFileTTF(kFontPath, kBaseFontPixels * m_scale);
    else
        io.FontGlobalScale = m_scale;
    ImGui::StyleColorsDark();
    // Multiplies paddings and spacings in place, so a second call on the same style would compound
    // the scale.
    ImGui::GetStyle().ScaleAllSizes(m_scale);
    if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext) || !ImGui_ImplOpenGL3_Init(kGlslVersion)) {
        ImGui::DestroyContext(m_context);
        throw std::runtime_error("the debug panel could not start its drawing back ends");
    }
}

// The back ends go before the context they work in. The OpenGL context must still be current here,
// because the shutdown deletes GL objects.
DebugPanelView::~DebugPanelView() {
    ImGui::SetCurrentContext(m_context);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(m_context);
}

bool DebugPanelView::HandleEvent(const SDL_Event& event, double realSeconds) {
    ImGui::SetCurrentContext(m_context);
    const glm::vec2 screen = WindowSize(m_window);
    switch (event.type) {
        case SDL_KEYDOWN:
            // Key repeats are skipped so that holding F1 toggles once. The early return keeps the
            // toggling press from ImGui as well.
            if (event.key.keysym.sym == SDLK_F1 && !event.key.repeat) {
                m_panel.Toggle();
                return true;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a touch as a mouse event marked SDL_TOUCH_MOUSEID. Those are
            // left out because the finger cases already give the same touch to the detector.
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
                m_corner.PointerDown(0, {float(event.button.x), float(event.button.y)}, screen, realSeconds);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID)
                m_corner.PointerMove(0, {float(event.motion.x), float(event.motion.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
                m_corner.PointerUp(0);
            break;
        case SDL_FINGERDOWN:
            // Pointer 0 is the mouse, so finger 0 becomes pointer 1. Finger positions arrive as
            // fractions of the window: 0.5 on a window 800 wide is 400.
            m_corner.PointerDown(static_cast<int>(event.tfinger.fingerId) + 1,
                                 {event.tfinger.x * screen.x, event.tfinger.y * screen.y}, screen,
                                 realSeconds);
            break;
        case SDL_FINGERMOTION:
            m_corner.PointerMove(static_cast<int>(event.tfinger.fingerId) + 1,
                                 {event.tfinger.x * screen.x, event.tfinger.y * screen.y});
            break;
        case SDL_FINGERUP:
            m_corner.PointerUp(static_cast<int>(event.tfinger.fingerId) + 1);
            break;
        default:
            break;
    }
    // Runs while the panel is hidden too; otherwise a release arriving after it closed would leave
    // m_mouseDown set.
    TrackMouse(event);
    ImGui_ImplSDL2_ProcessEvent(&event);
    // Asked before the visibility check, since a release still belongs to the panel when its press
    // began there and the panel has hidden since.
    if (ClaimsPointer(event, screen)) return true;
    if (!m_panel.IsVisible()) return false;
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return ImGui::GetIO().WantCaptureKeyboard;
        default:
            return false;
    }
}

// The left and top edges count as inside, the right and bottom ones do not. Before the first draw
// both corners are zero, so no point is inside.
bool DebugPanelView::IsOverWindow(glm::vec2 pixels) const {
    if (!m_panel.IsVisible()) return false;
    return pixels.x >= m_windowMin.x && pixels.x < m_windowMax.x && pixels.y >= m_windowMin.y &&
           pixels.y < m_windowMax.y;
}

// A press belongs to whoever got its down: the rest of it follows, so neither side sees
// a release (or a drag) without the press that started it.
bool DebugPanelView::ClaimsPointer(const SDL_Event& event, glm::vec2 screen) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN: {
            const bool over = IsOverWindow({float(event.button.x), float(event.button.y)});
            // Only the left button sets the flag, so a right click in the middle of a left drag
            // does not change who owns the drag.
            if (event.button.button == SDL_BUTTON_LEFT) m_mousePressOnPanel = over;
            return over;
        }
        case SDL_MOUSEBUTTONUP: {
            if (event.button.button != SDL_BUTTON_LEFT)
                return IsOverWindow({float(event.button.x), float(event.button.y)});
            const bool claimed = m_mousePressOnPanel;
            m_mousePressOnPanel = false;
            return claimed;
        }
        case SDL_MOUSEMOTION:
            // During a left drag the start of the press decides, not the position: a drag begun in
            // the game stays the game's while it crosses the panel.
            if (event.motion.state & SDL_BUTTON_LMASK) return m_mousePressOnPanel;
            return IsOverWindow({float(event.motion.x), float(event.motion.y)});
        case SDL_MOUSEWHEEL:
            // A wheel event's x and y are scroll amounts, so the last tracked pointer position
            // stands in for its place.
            return IsOverWindow(m_mousePixels);
        case SDL_FINGERDOWN: {
            if (!IsOverWindow({event.tfinger.x * screen.x, event.tfinger.y * screen.y})) return false;
            m_fingersOnPanel.insert(event.tfinger.fingerId);
            return true;
        }
        case SDL_FINGERMOTION:
            return m_fingersOnPanel.count(event.tfinger.fingerId) != 0;
        case SDL_FINGERUP:
            // erase returns how many ids it removed, so this answers and forgets the finger in one
            // step.
            return m_fingersOnPanel.erase(event.tfinger.fingerId) != 0;
        default:
            return false;
    }
}

// Mouse events that SDL makes from touches are kept here, unlike in the corner cases: finger
// events have no case of their own, so this is how a touch moves the panel's pointer.
void DebugPanelView::TrackMouse(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            m_mousePixels = {float(event.motion.x), float(event.motion.y)};
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            m_mousePixels = {float(event.button.x), float(event.button.y)};
            m_mouseDown = true;
            m_pressedSinceFrame = true;
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT) break;
            m_mousePixels = {float(event.button.x), float(event.button.y)};
            m_mouseDown = false;
            break;
        default:
            break;
    }
}

void DebugPanelView::Draw(double realSeconds) {
    // A long press ripens with time and not with an event, so it is polled each frame, even while
    // hidden. The seconds must come from the same clock as those given to HandleEvent.
    if (m_corner.Poll(realSeconds)) m_panel.Toggle();
    if (!m_panel.IsVisible()) return;
    ImGui::SetCurrentContext(m_context);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // Set after the SDL back end's new frame, which may write its own mouse state, and before
    // ImGui::NewFrame, which reads it.
    io.MousePos = {m_mousePixels.x, m_mousePixels.y};
    // If a press and its release both came since the last frame, m_mouseDown is already false; the
    // flag still shows ImGui one frame held, and the next frame shows the release that completes
    // the click.
    io.MouseDown[0] = m_mouseDown || m_pressedSinceFrame;
    m_pressedSinceFrame = false;
    ImGui::NewFrame();
    BuildWindow();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // Actions run after drawing: they may add or remove entries the loop above was walking.
    auto pending = std::move(m_pendingActions);
    // A moved-from vector has unspecified contents, so it is emptied explicitly lest an action run
    // twice.
    m_pendingActions.clear();
    for (const auto& [category, name] : pending) m_panel.Invoke(category, name);
}

void DebugPanelView::BuildWindow() {
    const glm::vec2 screen = WindowSize(m_window);
    // At scale 1 a window 400 wide gives a panel of 400 - 16 = 384; from 436 up it stays at 420.
    const float margin = 8.0f * m_scale;
    ImGui::SetNextWindowPos({margin, margin}, ImGuiCond_Appearing);
    // Fixed width, height fitted to the entries every frame.
    ImGui::SetNextWindowSize({std::min(screen.x - 2 * margin, 420.0f * m_scale), 0.0f}, ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.9f);
    bool open = true;
    const bool expanded = ImGui::Begin("Debug (F1)", &open, ImGuiWindowFlags_NoCollapse);
    // Read between Begin and End, while this window is the current one. HandleEvent tests presses
    // against this rectangle until the next draw.
    const ImVec2 position = ImGui::GetWindowPos();
    const ImVec2 size = ImGui::GetWindowSize();
    m_windowMin = {position.x, position.y};
    m_windowMax = {position.x + size.x, position.y + size.y};
    if (expanded) {
        if (m_panel.Entries().empty()) ImGui::TextDisabled("No entries registered.");
        // Plain headings rather than collapsing ones: a stray tap must not hide the entries.
        for (const std::string& category : m_panel.Categories()) {
            ImGui::Spacing();
            ImGui::TextDisabled("%s", category.c_str());
            ImGui::Separator();
            DrawEntries(category);
        }
    }
    // ImGui requires End after each Begin, even one that returned false.
    ImGui::End();
    if (!open) m_panel.SetVisible(false);
}

// Walks the whole registry once per category. The category and name are pushed as ids so that
// equal labels on different entries remain separate widgets.
void DebugPanelView::DrawEntries(const std::string& category) {
    ImGui::PushID(category.c_str());
    for (const DebugPanel::Entry& entry : m_panel.Entries()) {
        if (entry.category != category) continue;
        ImGui::PushID(entry.name.c_str());
        switch (entry.kind) {
            case DebugPanel::Kind::Action:
                if (ImGui::Button(entry.label.c_str(), {-1.0f, 0.0f}))
                    m_pendingActions.emplace_back(entry.category, entry.name);
                break;
            case DebugPanel::Kind::Int: {
                // Read anew each frame, so changes made by the game show up. Without a getter the
                // field shows 0; without a setter an edit is dropped.
                int value = entry.getInt ? entry.getInt() : 0;
                // Setters run at once, inside the loop over the entries, unlike actions; one that
                // added or removed entries would do so during the walk.
                if (ImGui::InputInt(entry.label.c_str(), &value) && entry.setInt) entry.setInt(value);
                break;
            }
            case DebugPanel::Kind::Float: {
                float value = entry.getFloat ? entry.getFloat() : 0.0f;
                if (ImGui::InputFloat(entry.label.c_str(), &value, 0.1f, 1.0f, "%.3f") && entry.setFloat)
                    entry.setFloat(value);
                break;
            }
            case DebugPanel::Kind::Bool: {
                bool value = entry.getBool ? entry.getBool() : false;
                if (ImGui::Checkbox(entry.label.c_str(), &value) && entry.setBool) entry.setBool(value);
                break;
            }
        }
        ImGui::PopID();
    }
    ImGui::PopID();
}

}  // namespace engine
