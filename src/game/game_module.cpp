/*
 * Gathers the registration calls of the game's modules in one function. It has to run before a
 * scene that names these types is loaded, and a new module needs its own call here, or scene files
 * cannot name its components.
 */
#include "game/game_module.h"

#include "game/autoplay/autoplay_module.h"
#include "game/core/core_module.h"
#include "game/debug/debug_module.h"
#include "game/flow/flow_module.h"
#include "game/gameplay/gameplay_module.h"
#include "game/gameplay/tracks/tracks_module.h"
#include "game/screens/rewards_module.h"
#include "game/screens/settings_module.h"
#include "game/screens/shop_module.h"
#include "game/showcase/showcase_module.h"
#include "game/tutorial/tutorial_module.h"

void RegisterGameComponents() {
    RegisterCoreComponents();
    RegisterFlowComponents();
    RegisterGameplayComponents();
    RegisterTracksComponents();
    RegisterAutoplayComponents();
    RegisterRewardsComponents();
    RegisterShowcaseComponents();
    RegisterDebugComponents();
    RegisterSettingsComponents();
    RegisterTutorialComponents();
    RegisterShopComponents();
}
