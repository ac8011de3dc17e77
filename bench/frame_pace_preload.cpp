// Frame clock loaded into the game (LD_PRELOAD) by bench/frame_hitches.sh. The game drains its
// platform events once at the top of every frame, so the call of SDL_PollEvent that finds the
// queue empty marks each frame's start, in a window and headless alike (headless runs swap no
// buffers). Writes one line per frame: frame index and its wall milliseconds.
//   SNOWROLL_FRAME_TIMES=FILE   where the lines go (required)
#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;
using PollFunction = int (*)(SDL_Event*);

struct PaceState {
    std::FILE* out = nullptr;
    long frame = -1;  // the frames the game counts start at the first full drain
    Clock::time_point frameStart{};
};

PaceState& State() {
    static PaceState state = [] {
        PaceState s;
        if (const char* path = std::getenv("SNOWROLL_FRAME_TIMES")) s.out = std::fopen(path, "w");
        return s;
    }();
    return state;
}

}  // namespace

extern "C" int SDL_PollEvent(SDL_Event* event) {
    static const auto real = reinterpret_cast<PollFunction>(dlsym(RTLD_NEXT, "SDL_PollEvent"));
    const int got = real(event);
    if (got) return got;
    PaceState& state = State();
    const Clock::time_point now = Clock::now();
    if (state.out && state.frame >= 0) {
        const double ms = std::chrono::duration<double, std::milli>(now - state.frameStart).count();
        std::fprintf(state.out, "%ld %.3f\n", state.frame, ms);
        std::fflush(state.out);
    }
    ++state.frame;
    state.frameStart = now;
    return got;
}
