#pragma once
// Registration of the animation layer: the "Animator" component and the loaders of
// pose clips and animator controllers (assets/Animations/*.json).

namespace engine {

void RegisterAnimModule();  // call once at start-up, before scenes load

}  // namespace engine
