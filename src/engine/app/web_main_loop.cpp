#include "engine/app/web_main_loop.h"

#include <memory>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
namespace {

struct BrowserRun {
    WebMainLoop::Step step;
    WebMainLoop::Finish finish;
};

void AnimationFrame(void* argument) {
    BrowserRun& run = *static_cast<BrowserRun*>(argument);
    if (run.step()) return;
    emscripten_cancel_main_loop();
    std::unique_ptr<BrowserRun> owned(&run);  // Run released it to the page's loop; ours again
    const int code = owned->finish();
    owned.reset();
    emscripten_force_exit(code);
}

}  // namespace

int WebMainLoop::Run(Step step, Finish finish) {
    auto run = std::make_unique<BrowserRun>(BrowserRun{std::move(step), std::move(finish)});
    // 0 frames a second: follow the display's refresh; true: main() does not carry on past here.
    emscripten_set_main_loop_arg(AnimationFrame, run.release(), 0, true);
    return 0;  // not reached
}
#else
int WebMainLoop::Run(Step step, Finish finish) {
    while (step()) {
    }
    return finish();
}
#endif

}  // namespace engine
