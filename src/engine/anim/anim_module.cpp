/*
 * Adds the Animator component to the component registry and installs the loaders that turn parsed
 * JSON into shared pose clips and animator controllers.
 */
#include "engine/anim/anim_module.h"

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/pose_clip.h"
#include "engine/data/component_registry.h"
#include "engine/data/resources.h"

namespace engine {

namespace {

std::string JsonFile(const std::string& path) {
    // The length test comes first because size() - 5 would wrap round on a shorter path.
    // "Animations/Hero" becomes "Animations/Hero.json"; a path already ending in .json is kept.
    return path.size() >= 5 && path.compare(path.size() - 5, 5, ".json") == 0 ? path : path + ".json";
}

}  // namespace

void RegisterAnimModule() {
    ComponentRegistry::Register<Animator>("Animator");
    Resources::SetLoader<PoseClip>([](const std::string& path) {
        return std::make_shared<PoseClip>(PoseClip::FromJson(Resources::LoadJson(path), JsonFile(path)));
    });
    Resources::SetLoader<AnimatorController>([](const std::string& path) {
        return std::make_shared<AnimatorController>(
            AnimatorController::FromJson(Resources::LoadJson(path), JsonFile(path)));
    });
}

}  // namespace engine
