#pragma once
// Owns an SDL window with an OpenGL 3.3 core context loaded through libepoxy.
// Responsible for: SDL video start-up and shut-down (reference counted), the window,
// the context, swapping, and telling GL objects whether the context they were made in
// still lives (so a cached shader outliving its context is dropped, not deleted), and
// whether the window's picture is drawn this frame.
#include <cstdint>
#include <glm/vec2.hpp>
#include <string>

struct SDL_Window;

namespace engine {

class GlContext {
public:
    struct Options {
        int width = 540;
        int height = 960;
        std::string title = "Snowroll";
        bool hidden = false;  // forced on when SDL_VIDEODRIVER=offscreen
        bool resizable = true;
        bool vsync = false;
    };

    // Opens the window and context and makes it current; throws std::runtime_error
    // with SDL's message when either cannot be made. Sets Screen to the window size.
    explicit GlContext(const Options& options);
    GlContext();  // the default options: a 540 × 960 resizable window
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    SDL_Window* Window() const { return m_window; }  // for the app's events and title
    void MakeCurrent() const;                        // makes this context the calling thread's current one
    void SwapBuffers() const;                        // presents the default framebuffer
    glm::ivec2 WindowSize() const;                   // in window pixels
    glm::ivec2 DrawableSize() const;                 // in framebuffer pixels (differs on high-DPI screens)

    // While false, drawing into the window (the 3D scene, a camera drawn over the screens, the UI)
    // is skipped; passes into render targets still run, since their pictures may carry state.
    // A headless run turns it off for the frames no screenshot is taken of. True by default.
    bool IsWindowDrawn() const { return m_windowDrawn; }
    void SetWindowDrawn(bool drawn) { m_windowDrawn = drawn; }
    // True unless a current context has window drawing off: draws into the window ask this first.
    static bool DrawsIntoWindow() { return !s_current || s_current->m_windowDrawn; }

    static bool IsOffscreenDriver();  // SDL_VIDEODRIVER names the offscreen driver
    static GlContext* Current();      // the most recent live context, or nullptr
    // Identifies the live context; GL objects compare it with the one they were made in.
    static std::uint64_t Generation() { return s_generation; }

private:
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    GlContext* m_previous = nullptr;
    bool m_windowDrawn = true;
    static inline GlContext* s_current = nullptr;
    static inline std::uint64_t s_generation = 0;
    static inline std::uint64_t s_nextGeneration = 1;
};

}  // namespace engine
