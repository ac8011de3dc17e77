#pragma once
// Small scenes for the upgrade pop-up and the skin shop: the controllers they read
// (config, prices, stored data), one pop-up built from inline JSON, and helpers that
// name its parts. The worlds come from the spine's test world (empty preference store,
// event log in memory, virtual clock).
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_rect.h"
#include "game/flow/spine_test_world.h"

namespace shop_test {

struct Prices {
    int growth = 50, growthStep = 25;
    int durability = 60, durabilityStep = 30;
    int income = 70, incomeStep = 35;
    int skin = 500, skinStep = 250;
};

// The config and economy controllers and the game data, as one root object.
nlohmann::json Controllers(bool ads, int maxLevel, const Prices& prices = {});

// An upgrade button of `type` (e.g. "GrowthUpgradeBehaviour") whose ids start with `id`:
// <id> (button, group, upgrade), <id>Level, <id>Price, <id>Ads, <id>Normal, <id>Pointer and
// <id>Arrow (the bouncing rectangle at [0, pointerY]).
nlohmann::json UpgradeButton(const std::string& type, const std::string& id, float pointerY = 120.0f,
                             float offset = 40.0f);
// The pop-up "UpgradePopUp" (closed) with the three upgrades growth, durability, income.
nlohmann::json UpgradePopUpObject();

// A skin button <"skin" + index> with containers <id>Unlock, <id>Lock, <id>Selected, <id>Focus.
nlohmann::json SkinButton(int index);
// The shop "SkinPopUp" (closed) with `skinCount` skins, the open, rewarded and close buttons
// (ids openButton, rewardedButton, closeButton) and the price label (priceText).
nlohmann::json SkinPopUpObject(int skinCount, int reward = 300);

// Registers the shop's types and the price controller's; before a scene is loaded.
void RegisterTypes();
// Builds the stored skin list; after the controllers are loaded.
void InitializeData();

// Active in itself (the containers are toggled with SetActive).
inline bool IsShown(const engine::SceneObject* object) {
    return object && object->IsActiveSelf();
}

}  // namespace shop_test
