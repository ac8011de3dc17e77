/*
 * Hands the engine's component registry one entry for each component class included here, pairing
 * the C++ type with the text name it goes by. The function holds no logic and keeps no state of
 * its own: it is a flat list of calls, and each name is spelled exactly like its class. A new
 * component needs its header among the includes as well as a line in the list.
 */
#include "game/gameplay/gameplay_module.h"

#include "engine/data/component_registry.h"
#include "game/gameplay/ball_impact_behaviour.h"
#include "game/gameplay/ball_sound_behaviour.h"
#include "game/gameplay/camera_controller.h"
#include "game/gameplay/game_control.h"
#include "game/gameplay/game_end_controller.h"
#include "game/gameplay/game_end_finish_trigger_behaviour.h"
#include "game/gameplay/game_end_person_behaviour.h"
#include "game/gameplay/game_end_person_skin_behaviour.h"
#include "game/gameplay/game_end_trigger_behaviour.h"
#include "game/gameplay/hero_skill_controller.h"
#include "game/gameplay/input_controller.h"
#include "game/gameplay/obstacle_knock_behaviour.h"
#include "game/gameplay/player_camera_aim.h"
#include "game/gameplay/snow_spray_behaviour.h"
#include "game/gameplay/snowball_move_controller.h"
#include "game/gameplay/snowball_scale_controller.h"
#include "game/gameplay/wind_zone_behaviour.h"

void RegisterGameplayComponents() {
    using engine::ComponentRegistry;
    // The name is a plain string, not derived from the type: renaming a class leaves it as it was,
    // and changing the string breaks data that still uses the old one.
    ComponentRegistry::Register<InputController>("InputController");
    ComponentRegistry::Register<CameraController>("CameraController");
    ComponentRegistry::Register<SnowballScaleController>("SnowballScaleController");
    ComponentRegistry::Register<SnowballMoveController>("SnowballMoveController");
    ComponentRegistry::Register<HeroSkillController>("HeroSkillController");
    ComponentRegistry::Register<GameControl>("GameControl");
    ComponentRegistry::Register<GameEndController>("GameEndController");
    ComponentRegistry::Register<GameEndPersonBehaviour>("GameEndPersonBehaviour");
    ComponentRegistry::Register<GameEndTriggerBehaviour>("GameEndTriggerBehaviour");
    ComponentRegistry::Register<GameEndFinishTriggerBehaviour>("GameEndFinishTriggerBehaviour");
    // An empty class with no behaviour, listed so that data can attach it as a marker.
    ComponentRegistry::Register<GameEndPersonSkinBehaviour>("GameEndPersonSkinBehaviour");
    ComponentRegistry::Register<SnowSprayBehaviour>("SnowSprayBehaviour");
    ComponentRegistry::Register<BallSoundBehaviour>("BallSoundBehaviour");
    ComponentRegistry::Register<WindZoneBehaviour>("WindZoneBehaviour");
    ComponentRegistry::Register<BallImpactBehaviour>("BallImpactBehaviour");
    ComponentRegistry::Register<PlayerCameraAim>("PlayerCameraAim");
    ComponentRegistry::Register<ObstacleKnockBehaviour>("ObstacleKnockBehaviour");
}
