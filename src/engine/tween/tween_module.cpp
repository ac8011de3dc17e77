/*
 * Passes a fixed start-up capacity to Tween.
 */
#include "engine/tween/tween_module.h"

#include "engine/tween/tween.h"

namespace engine {

namespace {
// Both counts repeat TweenLibrary's public constants; change them together.
constexpr int kStartTweens = 400;
constexpr int kStartSequences = 100;
}  // namespace

void RegisterTweenModule() {
    Tween::SetCapacity(kStartTweens, kStartSequences);
}

}  // namespace engine
