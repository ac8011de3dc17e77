/*
 * Ties each showcase component type to its name in the component registry, after setting the
 * loader for looks.
 */
#include "game/showcase/showcase_module.h"

#include "engine/data/component_registry.h"
#include "game/showcase/creative_controller.h"
#include "game/showcase/creative_island.h"
#include "game/showcase/creative_look_switch.h"
#include "game/showcase/creative_property_data.h"
#include "game/showcase/material_clock.h"
#include "game/showcase/water_surface.h"

void RegisterShowcaseComponents() {
    // Has to run before the first look is loaded, because CreativePropertyData::Load gets its
    // looks through this loader.
    CreativePropertyData::RegisterLoader();
    engine::ComponentRegistry::Register<CreativeController>("CreativeController");
    engine::ComponentRegistry::Register<CreativeIsland>("CreativeIsland");
    engine::ComponentRegistry::Register<WaterSurface>("WaterSurface");
    engine::ComponentRegistry::Register<CreativeLookSwitch>("CreativeLookSwitch");
    engine::ComponentRegistry::Register<MaterialClock>("MaterialClock");
}
