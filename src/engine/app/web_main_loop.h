#pragma once
// Runs the game's frames from the browser's animation-frame loop. A page only draws and
// delivers input once control returns to it, so in the browser a run cannot be a loop that
// never yields: each animation frame runs one step, and the last step ends the program.
// Natively the same steps simply run in a loop, so both builds share one frame step.
#include <functional>

namespace engine {

class WebMainLoop {
public:
    using Step = std::function<bool()>;   // one frame; false once the run is over
    using Finish = std::function<int()>;  // after the last step: tears down, gives the exit code

    // Natively: runs `step` until it returns false, then returns finish(). In the browser it
    // hands both to the page's frame loop and does not return (main's stack is unwound, so
    // everything the steps use must live on the heap); finish()'s code ends the program.
    static int Run(Step step, Finish finish);
};

}  // namespace engine
