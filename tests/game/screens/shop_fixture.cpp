/*
 * Builds the scene JSON for the shop tests out of small nested pieces: a rectangle, a child
 * object, then whole buttons, then the two pop-ups. Components refer to each other by "@id"
 * strings, so each builder derives an object's id and the references to it from the same prefix. A
 * test registers the types, loads the controllers together with a pop-up, then initializes the
 * stored data before it opens the pop-up.
 */
#include "shop_fixture.h"

#include "engine/data/component_registry.h"
#include "game/core/economy_controller.h"
#include "game/core/game_data.h"
#include "game/screens/shop_module.h"

namespace shop_test {

namespace {

nlohmann::json Rect(std::vector<float> position = {0, 0}, std::vector<float> size = {100, 100}) {
    return {{"type", "UiRect"}, {"anchoredPosition", position}, {"sizeDelta", size}};
}

// The id doubles as the name, so one string serves both for finding the child and for "@id"
// references to it.
nlohmann::json Child(const std::string& id, nlohmann::json components,
                     nlohmann::json children = nlohmann::json::array(), bool active = true) {
    return {{"name", id},
            {"id", id},
            {"active", active},
            {"components", std::move(components)},
            {"children", std::move(children)}};
}

}  // namespace

// A component with a single field needs the doubled braces: {{"type", "GameData"}} is an object,
// while {"type", "GameData"} alone would be an array of two strings. With the default prices the
// skin shop asks 500 while one skin is unlocked, 750 with two and 1000 with three.
nlohmann::json Controllers(bool ads, int maxLevel, const Prices& p) {
    return {{"name", "Controllers"},
            {"components",
             {{{"type", "GameData"}},
              {{"type", "GameConfig"},
               {"_adsAvailable", ads},
               {"_upgrade1MaxLevel", maxLevel},
               {"_upgrade2MaxLevel", maxLevel},
               {"_upgrade3MaxLevel", maxLevel}},
              {{"type", "EconomyController"},
               {"_earnedInitialPrice", 100},
               {"_growthRateInitialPrice", p.growth},
               {"_durabilityInitialPrice", p.durability},
               {"_incomeInitialPrice", p.income},
               {"_increaseIncomePerLevel", 20},
               {"_growthPriceIncreasePerLevel", p.growthStep},
               {"_durabilityPriceIncreasePerLevel", p.durabilityStep},
               {"_incomePriceIncreasePerLevel", p.incomeStep},
               {"_skinInitialPrice", p.skin},
               {"_increaseSkinPrice", p.skinStep}}}}};
}

// The group, image, button and upgrade sit on one object, which is why _button, _buttonParent and
// _canvasGroup hold the same reference.
nlohmann::json UpgradeButton(const std::string& type, const std::string& id, float pointerY, float offset) {
    const std::string at = "@" + id;
    nlohmann::json upgrade = {{"type", type},
                              {"_button", at},
                              {"_levelText", at + "Level"},
                              {"_buttonParent", at},
                              {"_canvasGroup", at},
                              {"_adsContainer", at + "Ads"},
                              {"_scaleEase", "Linear"},
                              {"_normalContainer", at + "Normal"},
                              {"_priceText", at + "Price"},
                              {"_pointerContainer", at + "Pointer"},
                              {"_pointerRectTransform", at + "Arrow"},
                              {"_animationOffset", offset},
                              {"_pointerAnimEase", "Linear"}};
    // The arrow is nested in its container, so hiding the container hides it while its own
    // position, starting at pointerY, stays untouched.
    nlohmann::json pointer = Child(id + "Pointer", {Rect()}, {Child(id + "Arrow", {Rect({0, pointerY})})});
    return Child(id, {Rect(), {{"type", "UiGroup"}}, {{"type", "Image"}}, {{"type", "Button"}}, upgrade},
                 {Child(id + "Level", {Rect(), {{"type", "Label"}}}),
                  Child(id + "Price", {Rect(), {{"type", "Label"}}}), Child(id + "Ads", {Rect()}),
                  Child(id + "Normal", {Rect()}), pointer});
}

nlohmann::json UpgradePopUpObject() {
    // "@id:Type" names one component on the object; the part before the colon must match the ids
    // given to UpgradeButton below.
    nlohmann::json popUp = {{"type", "UpgradePopUp"},
                            {"_upgrades",
                             {"@growth:GrowthUpgradeBehaviour", "@durability:DurabilityUpgradeBehaviour",
                              "@income:IncomeUpgradeBehaviour"}}};
    return Child("UpgradePopUp", {Rect(), popUp},
                 {UpgradeButton("GrowthUpgradeBehaviour", "growth"),
                  UpgradeButton("DurabilityUpgradeBehaviour", "durability"),
                  UpgradeButton("IncomeUpgradeBehaviour", "income")},
                 false);
}

// The index goes into both the id and _index, so "skin3" in a test and a stored index of 3 mean
// the same skin.
nlohmann::json SkinButton(int index) {
    const std::string id = "skin" + std::to_string(index);
    const std::string at = "@" + id;
    nlohmann::json skin = {{"type", "SkinButtonBehaviour"},
                           {"_index", index},
                           {"_button", at},
                           {"_unlockContainer", at + "Unlock"},
                           {"_lockContainer", at + "Lock"},
                           {"_selectedContainer", at + "Selected"},
                           {"_focusContainer", at + "Focus"}};
    return Child(id, {Rect(), {{"type", "Image"}}, {{"type", "Button"}}, skin},
                 {Child(id + "Unlock", {Rect()}), Child(id + "Lock", {Rect()}),
                  Child(id + "Selected", {Rect()}), Child(id + "Focus", {Rect()})});
}

nlohmann::json SkinPopUpObject(int skinCount, int reward) {
    nlohmann::json skins = nlohmann::json::array();
    nlohmann::json children = nlohmann::json::array();
    // Indexes start at 1, the skin that a first start unlocks. References and children are added
    // in one pass, which keeps their order and number equal.
    for (int i = 1; i <= skinCount; ++i) {
        skins.push_back("@skin" + std::to_string(i));
        children.push_back(SkinButton(i));
    }
    // The click is bound by a method name held as text, so renaming one of these methods of the
    // shop must be repeated here; the compiler will not notice.
    auto button = [](const std::string& id, const std::string& method) {
        return Child(
            id, {Rect(),
                 {{"type", "Image"}},
                 {{"type", "Button"}, {"onClick", {{{"target", "@shop:SkinPopUp"}, {"method", method}}}}}});
    };
    children.push_back(button("openButton", "OpenRandomSkin"));
    children.push_back(button("rewardedButton", "GetReward"));
    children.push_back(button("closeButton", "CloseElement"));
    children.push_back(Child("priceText", {Rect(), {{"type", "Label"}}}));
    nlohmann::json popUp = {{"type", "SkinPopUp"},
                            {"_rewardCurrencyAmount", reward},
                            {"_skins", skins},
                            {"_openSkinButton", "@openButton"},
                            {"_rewardedSkinButton", "@rewardedButton"},
                            {"_priceText", "@priceText"}};
    nlohmann::json shop = Child("SkinPopUp", {Rect(), popUp}, children, false);
    // Child set the id to "SkinPopUp"; without this replacement the buttons' "@shop:SkinPopUp"
    // targets would match no id in the scene.
    shop["id"] = "shop";
    return shop;
}

void RegisterTypes() {
    RegisterShopComponents();
    // The string must equal the "type" that Controllers writes.
    engine::ComponentRegistry::Register<EconomyController>("EconomyController");
}

void InitializeData() {
    // Does nothing when there is no GameData instance, so calling it before the controllers are
    // loaded goes by without an error.
    if (GameData* data = GameData::Instance()) data->Initialize();
}

}  // namespace shop_test
