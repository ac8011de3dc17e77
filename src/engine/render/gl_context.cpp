#include "engine/render/gl_context.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "engine/data/resources.h"
#include "engine/render/screen.h"

namespace engine {
namespace {

// Keeps the system GL driver mapped until the process ends. SDL unloads it on shutdown,
// and the few bytes the driver never frees would then be reported from an unknown
// module at exit; kept mapped, leak reports name the driver and CI can tell them apart
// from ours.
void KeepDriverLoaded() {
    static const char* const kDriverLibraries[] = {"swrast_dri.so", "libEGL_mesa.so.0", "libGLX_mesa.so.0",
                                                   "libgallium_dri.so", "libLLVM-15.so.1"};
#ifdef __EMSCRIPTEN__
    (void)kDriverLibraries;  // the browser's GL is no library of ours to keep mapped
    return;
#else
    static bool done = false;
    if (done) return;
    done = true;
    for (const char* name : kDriverLibraries) {
        // NOLOAD: only libraries that are already in; NODELETE: never unmapped.
        if (void* handle = dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
    }
    if (void* handle =
            dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) {
        dlclose(handle);
    }
#endif
}

// What the shaders are written for: GL 3.3 core on the desktop, GL ES 3.0 (WebGL 2) in the browser.
#ifdef SNOWROLL_GLES
constexpr int kGlMinorVersion = 0;
constexpr int kGlProfile = SDL_GL_CONTEXT_PROFILE_ES;
constexpr const char* kGlName = "OpenGL ES 3.0";
#else
constexpr int kGlMinorVersion = 3;
constexpr int kGlProfile = SDL_GL_CONTEXT_PROFILE_CORE;
constexpr const char* kGlName = "OpenGL 3.3 core";
#endif

}  // namespace

GlContext::GlContext() : GlContext(Options{}) {}

GlContext::GlContext(const Options& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw std::runtime_error(std::string("SDL video could not start: ") + SDL_GetError());
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlMinorVersion);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kGlProfile);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden || IsOffscreenDriver()) flags |= SDL_WINDOW_HIDDEN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                options.width, options.height, flags);
    if (!m_window) {
        std::string message = std::string("window could not be created: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error(message);
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        // Appended piece by piece: GCC 12 at -O2 sees a false overflow in a chain of temporaries.
        std::string message = kGlName;
        message += " context could not be created: ";
        message += SDL_GetError();
        SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error(message);
    }
    SDL_GL_MakeCurrent(m_window, m_context);
    KeepDriverLoaded();
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    m_previous = s_current;
    s_current = this;
    s_generation = s_nextGeneration++;
    const glm::ivec2 size = WindowSize();
    Screen::SetSize(size.x, size.y);
}

GlContext::~GlContext() {
    // Cached shaders and textures belong to this context; later loads must rebuild them.
    Resources::ClearCache();
    s_generation = 0;
    SDL_GL_DeleteContext(m_context);
    SDL_DestroyWindow(m_window);
    s_current = m_previous;
    if (s_current) {
        s_current->MakeCurrent();
        s_generation = s_nextGeneration++;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlContext::MakeCurrent() const {
    SDL_GL_MakeCurrent(m_window, m_context);
}

void GlContext::SwapBuffers() const {
    SDL_GL_SwapWindow(m_window);
}

glm::ivec2 GlContext::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    return {w, h};
}

glm::ivec2 GlContext::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    return {w, h};
}

bool GlContext::IsOffscreenDriver() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && std::strcmp(driver, "offscreen") == 0;
}

GlContext* GlContext::Current() {
    return s_current;
}

}  // namespace engine
