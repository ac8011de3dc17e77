/*
 * Makes DebugOptionsLauncher known to the component registry under its own class name.
 */
#include "game/debug/debug_module.h"

#include "engine/data/component_registry.h"
#include "game/debug/debug_options_launcher.h"

void RegisterDebugComponents() {
    engine::ComponentRegistry::Register<DebugOptionsLauncher>("DebugOptionsLauncher");
}
