#!/usr/bin/env bash
# Time from exec to the first presented frame (the opaque start overlay), the median of a few
# runs; with PROFILE=1 also where the main thread spends that time, by library (shader
# compilation shows as the driver's compiler, mipmaps and uploads as the driver itself).
#   bench/start_time.sh [BINARY] [RUNS]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
binary="${1:-$here/build/release/snowroll}"
runs="${2:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# At the first buffer swap the preload writes the wall clock and ends the process at once.
cat >"$work/first_frame.cpp" <<'CPP'
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <time.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    static const auto real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    glFinish();
    if (real) real(window);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (std::FILE* out = std::fopen(std::getenv("SNOWROLL_FIRST_FRAME"), "w")) {
        std::fprintf(out, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fclose(out);
    }
    _exit(0);
}
CPP
c++ -O2 -shared -fPIC -o "$work/first_frame.so" "$work/first_frame.cpp" $(pkg-config --cflags --libs sdl2 epoxy) -ldl

# A window run draws its first frame as soon as it can; headless, SNOWROLL_DRAW_EVERY_FRAME does.
python3 - "$binary" "$runs" "$work" "${ASSETS:-$here/assets}" <<'PY'
import os, statistics, subprocess, sys, time
binary, runs, work, assets = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
env = dict(os.environ, SNOWROLL_DRAW_EVERY_FRAME="1", LD_PRELOAD=f"{work}/first_frame.so",
           SNOWROLL_FIRST_FRAME=f"{work}/first.txt")
args = [binary, "--assets", assets, "--headless", "--prefs", f"{work}/prefs.json", "--frames", "5"]
times = []
for _ in range(runs):
    start = time.time_ns()
    subprocess.run(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    with open(f"{work}/first.txt") as f:
        times.append((int(f.read()) - start) / 1e6)
times.sort()
print(f"exec to first frame: median {statistics.median(times):.0f} ms "
      f"(runs: {', '.join(f'{t:.0f}' for t in times)})")
PY

if [ "${PROFILE:-0}" = 1 ]; then
    env SNOWROLL_DRAW_EVERY_FRAME=1 LD_PRELOAD="$work/first_frame.so" SNOWROLL_FIRST_FRAME="$work/first.txt" \
        perf record -q -F 2000 -o "$work/perf.data" "$binary" --assets "${ASSETS:-$here/assets}" --headless \
        --prefs "$work/prefs.json" --frames 5 >/dev/null 2>&1 || true
    echo "main thread before the first frame, share of samples by library:"
    comm="$(basename "$binary" | cut -c1-15)"  # the main thread carries the program's name
    perf report -i "$work/perf.data" --comm "$comm" --sort dso --stdio 2>/dev/null | grep '%' | head -12
fi
