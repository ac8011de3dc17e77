#pragma once
// The in-game screen shown while the ball rolls; what it shows is laid out in the scene.
#include "game/flow/content_base.h"

class GamePanel : public ContentBase {};
