/*
 * Ties the launcher's type to the name the component registry uses.
 */
#include "game/autoplay/autoplay_module.h"

#include "engine/data/component_registry.h"
#include "game/autoplay/autoplay_launcher.h"

void RegisterAutoplayComponents() {
    engine::ComponentRegistry::Register<AutoplayLauncher>("AutoplayLauncher");
}
