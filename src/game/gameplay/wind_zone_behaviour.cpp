#include "game/gameplay/wind_zone_behaviour.h"

#include <iostream>

#include "engine/core/scene_object.h"
#include "game/gameplay/game_control.h"

void WindZoneBehaviour::Describe(engine::Describer<WindZoneBehaviour>& d) {
    d.Field("_force", &WindZoneBehaviour::_force);
}

// A zone is turned to blow the other way; a negative strength would hide that in a number.
void WindZoneBehaviour::OnCreated() {
    if (_force >= 0.0f) return;
    std::cerr << Object().Path() << ": WindZoneBehaviour._force: expected 0 or more, got " << _force
              << "; the zone blows at " << GameControl::kWindForce << "\n";
    _force = GameControl::kWindForce;
}
