/*
 * Hands the component's start to DebugOptions::OnStartup, which ignores repeated calls.
 */
#include "game/debug/debug_options_launcher.h"

#include "game/debug/debug_options.h"

void DebugOptionsLauncher::OnStarted() {
    DebugOptions::OnStartup();
}
