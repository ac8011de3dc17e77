// Registration of the tween layer. It has no component types or resources of its own (eases are read
// from data by name with EaseFromName); the update joins a world's frame loop through Tween::Install.
#pragma once

namespace engine {

// Preallocates the library at the start-up capacity (400 tweens, 100 sequences); idempotent.
void RegisterTweenModule();

}  // namespace engine
