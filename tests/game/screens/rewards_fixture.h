#pragma once
// Test scaffolding for the reward loop: the spine's test world with the reward components,
// a scene with the controllers, one currency counter, a win and a lose panel laid out
// like the real templates, a coin pool and a one-level game controller.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/flow/spine_test_world.h"

struct RewardsSceneOptions {
    bool adsAvailable = false;
    int earnedInitialPrice = 37;
    float countTime = 5.0f;
    float confettiDelay = 2.0f;
};

class RewardsFixture {
public:
    explicit RewardsFixture(const RewardsSceneOptions& options = {});

    SpineTestWorld& World() { return m_world; }
    engine::SceneObject& Find(const std::string& path) const;  // "Canvas/Win/Normal/Collect"
    engine::Button& ButtonAt(const std::string& path) const;
    engine::Label& LabelAt(const std::string& path) const;
    int SumOf(const std::string& event) const;  // of the "amount" fields of the logged events

private:
    SpineTestWorld m_world;
    std::vector<engine::SceneObject*> m_roots;
};
