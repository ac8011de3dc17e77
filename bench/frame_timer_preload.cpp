// Frame timer loaded into the game (LD_PRELOAD) by bench/fill_floor_ratio.sh: it wraps the
// buffer swap, waits for each frame to be finished on the GPU side, and writes one line
// per frame (frame index, milliseconds). Every few frames it also draws the fill floor,
// a full-screen textured quad in the same context and size, and writes its time too, so
// the game's frames and the floor are measured side by side on the same loaded machine.
//   SNOWROLL_FRAME_TIMES=FILE   where the lines go (required)
//   SNOWROLL_FLOOR_EVERY=N      floor pass every N frames (default 10)
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using SwapFunction = void (*)(SDL_Window*);

struct FloorPass {
    GLuint program = 0;
    GLuint vao = 0;
    GLuint texture = 0;
    bool failed = false;
};

struct TimerState {
    std::FILE* out = nullptr;
    long floorEvery = 10;
    long frame = 0;
    Clock::time_point frameStart = Clock::now();
    FloorPass floor;
};

TimerState& State() {
    static TimerState state = [] {
        TimerState s;
        if (const char* path = std::getenv("SNOWROLL_FRAME_TIMES")) s.out = std::fopen(path, "w");
        if (const char* every = std::getenv("SNOWROLL_FLOOR_EVERY"))
            s.floorEvery = std::max(1L, std::atol(every));
        return s;
    }();
    return state;
}

GLuint Compile(GLenum stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    return ok ? shader : 0;
}

// The same kind of read the cheapest textured material makes: one filtered fetch a pixel.
bool BuildFloor(FloorPass& floor) {
    const char* vertex =
        "#version 330 core\n"
        "out vec2 v_uv;\n"
        "void main() {\n"
        "  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));\n"
        "  v_uv = p;\n"
        "  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);\n"
        "}\n";
    const char* fragment =
        "#version 330 core\n"
        "uniform sampler2D u_tex;\n"
        "in vec2 v_uv;\n"
        "out vec4 color;\n"
        "void main() { color = texture(u_tex, v_uv * 3.0); }\n";
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment);
    if (!vs || !fs) return false;
    floor.program = glCreateProgram();
    glAttachShader(floor.program, vs);
    glAttachShader(floor.program, fs);
    glLinkProgram(floor.program);
    GLint linked = 0;
    glGetProgramiv(floor.program, GL_LINK_STATUS, &linked);
    if (!linked) return false;
    glGenVertexArrays(1, &floor.vao);
    const int size = 256;
    std::vector<unsigned char> pixels(size * size * 4);
    for (int i = 0; i < size * size; ++i) {
        const unsigned char v = ((i % size) / 16 + (i / size) / 16) % 2 ? 230 : 90;
        pixels[i * 4 + 0] = v;
        pixels[i * 4 + 1] = static_cast<unsigned char>(v / 2);
        pixels[i * 4 + 2] = 255 - v;
        pixels[i * 4 + 3] = 255;
    }
    glGenTextures(1, &floor.texture);
    glBindTexture(GL_TEXTURE_2D, floor.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return true;
}

// Draws the floor into the (already presented) back buffer and puts back what it touched.
double DrawFloor(SDL_Window* window, FloorPass& floor) {
    GLint program = 0, vao = 0, texture = 0, unit = 0, framebuffer = 0, viewport[4] = {};
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), blend = glIsEnabled(GL_BLEND),
                    cull = glIsEnabled(GL_CULL_FACE), scissor = glIsEnabled(GL_SCISSOR_TEST);
    if (!floor.program && !floor.failed) floor.failed = !BuildFloor(floor);
    double ms = -1.0;
    if (!floor.failed) {
        int width = 0, height = 0;
        SDL_GL_GetDrawableSize(window, &width, &height);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glFinish();
        const auto start = Clock::now();
        glUseProgram(floor.program);
        glBindVertexArray(floor.vao);
        glBindTexture(GL_TEXTURE_2D, floor.texture);
        glUniform1i(glGetUniformLocation(floor.program, "u_tex"), 0);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glFinish();
        ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    glUseProgram(static_cast<GLuint>(program));
    glBindVertexArray(static_cast<GLuint>(vao));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glActiveTexture(static_cast<GLenum>(unit));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    if (depth) glEnable(GL_DEPTH_TEST);
    if (blend) glEnable(GL_BLEND);
    if (cull) glEnable(GL_CULL_FACE);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    return ms;
}

}  // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    static const auto real = reinterpret_cast<SwapFunction>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    TimerState& state = State();
    glFinish();  // the software driver draws on worker threads: the frame ends when its pixels do
    const double frameMs = std::chrono::duration<double, std::milli>(Clock::now() - state.frameStart).count();
    if (real) real(window);
    ++state.frame;
    if (state.out) std::fprintf(state.out, "frame %ld %.3f\n", state.frame, frameMs);
    if (state.out && state.frame % state.floorEvery == 0) {
        const double floorMs = DrawFloor(window, state.floor);
        if (floorMs >= 0.0) std::fprintf(state.out, "floor %ld %.3f\n", state.frame, floorMs);
    }
    if (state.out) std::fflush(state.out);
    state.frameStart = Clock::now();  // the floor's own time is not the next frame's
}
