/*
 * Ties component types to fixed strings; TutorialBase has no entry because it is abstract.
 */
#include "game/tutorial/tutorial_module.h"

#include "engine/data/component_registry.h"
#include "game/tutorial/drag_tutorial.h"
#include "game/tutorial/level_name.h"
#include "game/tutorial/swipe_tutorial.h"
#include "game/tutorial/tap_tutorial.h"
#include "game/tutorial/tutorial_controller.h"

void RegisterTutorialComponents() {
    using engine::ComponentRegistry;
    // Scene files hold these strings, so renaming a class must leave its string as it is.
    ComponentRegistry::Register<TutorialController>("TutorialController");
    ComponentRegistry::Register<TapTutorial>("TapTutorial");
    ComponentRegistry::Register<SwipeTutorial>("SwipeTutorial");
    ComponentRegistry::Register<DragTutorial>("DragTutorial");
    ComponentRegistry::Register<LevelName>("LevelName");
}
