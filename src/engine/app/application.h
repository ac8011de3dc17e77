#pragma once
// Runs the game: reads the command line, opens the window (or the offscreen one when
// headless), loads the scene and drives the world's frame loop until the run ends.
// Responsible for: the SDL window and GL context, the frame cap (or the virtual clock
// headless), platform events (focus -> OnAppPaused, close and SIGINT/SIGTERM ->
// OnAppQuitting), mouse and touch into the UI pointer router, replayed input,
// screenshots, the event log, the debug panel, and handing the options to the game.
//
// Headless, a frame is drawn only when a screenshot is taken at its end: the simulation,
// UI logic, tweens, audio mixing and the event log run the same either way, so an undrawn run
// logs what a drawn one does, many times faster. SNOWROLL_DRAW_EVERY_FRAME=1 in the
// environment draws every headless frame (to compare the two).
#include <functional>
#include <memory>
#include <string>

#include "engine/app/app_options.h"
#include "engine/core/event.h"

namespace engine {

class Application {
public:
    // The whole run; returns the process exit code (0 done, 1 a failure, 2 a bad command line, or the
    // code given to Fail). Nothing escapes: an exception from a frame, from building the scene or from
    // closing saves the preference store first, is reported on stderr naming what failed (the object,
    // component and hook when it came from one) and logged as `run_failed`; the world then closes.
    // `registerGame` registers the game's component types after the engine's.
    static int Run(int argc, char** argv, std::function<void()> registerGame);
    static int Run(const AppOptions& options, std::function<void()> registerGame);

    static const AppOptions& Options();  // what this run was started with (defaults outside a run)
    static bool IsRunning();
    // Ends the run after the current frame, as closing the window does (game code: --levels reached).
    static void RequestQuit();
    // Ends the run as a failure: prints "snowroll: <reason>" on stderr and logs `run_failed` with the
    // reason at once; the loop then quits at the end of the frame through the normal quit path
    // (OnAppQuitting, so the progress is stored) and Run returns `exitCode`. The first failure's code wins.
    static void Fail(std::string reason, int exitCode = 1);

    // A key pressed in the window, by SDL's key name ("C", "F2", "Escape"); keys the debug panel took are not
    // sent.
    static inline Event<const std::string&> KeyPressed;

private:
    class Loop;
};

}  // namespace engine
