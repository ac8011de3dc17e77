/*
 * Enters the core component types in the engine's registry; changing a string here cuts off scene
 * files that use it.
 */
#include "game/core/core_module.h"

#include "engine/data/component_registry.h"
#include "game/core/game_config.h"
#include "game/core/game_data.h"
#include "game/core/object_pool.h"

void RegisterCoreComponents() {
    engine::ComponentRegistry::Register<GameData>("GameData");
    engine::ComponentRegistry::Register<GameConfig>("GameConfig");
    engine::ComponentRegistry::Register<ObjectPool>("ObjectPool");
}
