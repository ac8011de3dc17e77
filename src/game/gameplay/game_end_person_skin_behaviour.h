#pragma once
// Marks the object that carries a person's look, so designers can find and swap it.
#include "engine/core/component.h"

class GameEndPersonSkinBehaviour : public engine::Component {};
