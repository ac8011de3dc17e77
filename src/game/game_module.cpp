#include "game/game_module.h"

void RegisterGameComponents() {}
