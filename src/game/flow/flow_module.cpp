/*
 * Connects the names used in scene files to C++ types and button methods. Component types go to
 * ComponentRegistry on every call, while button actions go to UiActions on the first call only.
 */
#include "game/flow/flow_module.h"

#include "engine/data/component_registry.h"
#include "engine/ui/ui_actions.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/content_base.h"
#include "game/flow/game_controller.h"
#include "game/flow/game_manager.h"
#include "game/flow/game_panel.h"
#include "game/flow/internet_connection_controller.h"
#include "game/flow/level_base.h"
#include "game/flow/start_panel.h"
#include "game/flow/transition_controller.h"

void RegisterFlowComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<GameManager>("GameManager");
    ComponentRegistry::Register<GameController>("GameController");
    ComponentRegistry::Register<TransitionController>("TransitionController");
    ComponentRegistry::Register<InternetConnectionController>("InternetConnectionController");
    ComponentRegistry::Register<CanvasController>("CanvasController");
    ComponentRegistry::Register<ContentBase>("ContentBase");
    ComponentRegistry::Register<GamePanel>("GamePanel");
    ComponentRegistry::Register<StartPanel>("StartPanel");
    ComponentRegistry::Register<LevelBase>("LevelBase");
    // Buttons in scene files bind these by name.
    static bool actionsRegistered = false;
    // The flag guards only the actions below; the component registrations above run again each
    // time. A new action therefore belongs after this check and a new component type before it.
    if (actionsRegistered) return;
    actionsRegistered = true;
    // Scene buttons refer to the string, not the method: renaming the method is harmless to them,
    // but changing the string breaks every button that uses it.
    engine::UiActions::Register<StartPanel>("PressSettingsButton", &StartPanel::PressSettingsButton);
    engine::UiActions::Register<StartPanel>("PressSkinButton", &StartPanel::PressSkinButton);
    // Close buttons of screens that have no logic of their own yet.
    engine::UiActions::Register<ContentBase>("Close", &ContentBase::Close);
}
