/*
 * Builds the scene that the win and lose panel tests run in, and gives them short ways to reach
 * its objects. The constructor registers the component types, writes a coin and a level asset,
 * loads the scene with the caller's options patched in, and then initializes GameData. Tests
 * address objects by slash-separated paths from a root, and a wrong path or a missing component
 * throws with that path in the message instead of returning null. Pointers and references handed
 * out belong to the test world, so they must not outlive the fixture.
 */
#include "game/screens/rewards_fixture.h"

#include <stdexcept>

#include "engine/render/render_module.h"
#include "game/core/game_data.h"
#include "game/screens/rewards_module.h"

namespace {

using nlohmann::json;

// Parses a fixed layout and then overwrites four fields from the options, so the values written in
// the text for those fields never reach a test.
json Scene(const RewardsSceneOptions& o) {
    // A string that starts with @ names the id of another object, and a button target adds the
    // component after a colon, so ids and references must be changed together. Both panels and the
    // confetti camera start inactive. The income step of 0 keeps the reward the same on each
    // level. The pool's size of 3 is below the five coins of a 37 payout, so that payout also runs
    // past the pool's stated size. Collect and Plain share one handler, while Multiply has its
    // own.
    json scene = json::parse(R"({"objects": [
      {"name": "Controllers", "components": [
        {"type": "GameData"},
        {"type": "GameConfig", "_adsAvailable": false},
        {"type": "EconomyController", "_earnedInitialPrice": 0, "_increaseIncomePerLevel": 0},
        {"type": "GameController", "_levels": ["A"]}]},
      {"name": "Pool", "components": [{"type": "ObjectPool", "Dictionary": {"keyData": [0],
        "valueData": [{"ObjectPoolTemplate": "Templates/TestCoin", "PoolSize": 3}]}}]},
      {"name": "Confetti", "components": [{"type": "ConfettiController", "_confettiParticle": "@burst",
          "_confettiCamObject": "@confettiCam", "_delay": 2}],
       "children": [{"name": "Cam", "id": "confettiCam", "active": false, "children": [
          {"name": "Burst", "id": "burst", "components": [{"type": "Particles", "playOnStart": false,
             "burst": 10, "rate": 0}]}]}]},
      {"name": "Canvas", "components": [{"type": "UiRect"}], "children": [
        {"name": "Counter", "components": [{"type": "UiRect", "anchoredPosition": [0, 800]},
            {"type": "Label", "text": "?"},
            {"type": "CurrencyElement", "_currencyValueText": "@counter", "_currencyIcon": "@counterIcon",
             "_parent": "@coins", "_animationEase": "OutCubic"}],
         "id": "counter",
         "children": [{"name": "Icon", "id": "counterIcon", "components": [{"type": "UiRect"}]},
                      {"name": "Coins", "id": "coins", "components": [{"type": "UiRect"}]}]},
        {"name": "Win", "id": "win", "active": false, "components": [{"type": "UiRect"},
          {"type": "WinPanel", "_adsContainer": "@winAds", "_normalContainer": "@winNormal",
           "_earnedText": "@earned", "_earnedCurrencyIcon": "@earnedIcon", "_rewardedXButton": "@xButton",
           "_rewardedNormalButton": "@plain", "_buttonCanvasGroup": "@plain", "_pivot": "@needle",
           "_rewardedButtonEarnedText": "@xAmount", "_rewardedNormalButtonEarnedText": "@plainAmount",
           "_rotateEase": "InOutSine", "_normalButton": "@collect", "_normalButtonEarnedText": "@collectAmount"}],
         "children": [
          {"name": "Earned", "id": "earned", "components": [{"type": "UiRect"}, {"type": "Label"}]},
          {"name": "EarnedIcon", "id": "earnedIcon", "components": [{"type": "UiRect",
              "anchoredPosition": [-100, 300]}]},
          {"name": "Normal", "id": "winNormal", "components": [{"type": "UiRect"}], "children": [
            {"name": "Collect", "id": "collect", "components": [{"type": "UiRect"}, {"type": "Image"},
                {"type": "Button", "onClick": [{"target": "@win:WinPanel", "method": "GetButtonPress"}]}],
             "children": [{"name": "Amount", "id": "collectAmount",
                           "components": [{"type": "UiRect"}, {"type": "Label"}]}]}]},
          {"name": "Ads", "id": "winAds", "components": [{"type": "UiRect"}], "children": [
            {"name": "Needle", "id": "needle", "components": [{"type": "UiRect"}]},
            {"name": "Multiply", "id": "xButton", "components": [{"type": "UiRect"}, {"type": "Image"},
                {"type": "Button", "onClick": [{"target": "@win:WinPanel", "method": "RewardedGetButtonPress"}]}],
             "children": [{"name": "Amount", "id": "xAmount",
                           "components": [{"type": "UiRect"}, {"type": "Label"}]}]},
            {"name": "Plain", "id": "plain", "components": [{"type": "UiRect"}, {"type": "Image"},
                {"type": "UiGroup"},
                {"type": "Button", "onClick": [{"target": "@win:WinPanel", "method": "GetButtonPress"}]}],
             "children": [{"name": "Amount", "id": "plainAmount",
                           "components": [{"type": "UiRect"}, {"type": "Label"}]}]}]}]},
        {"name": "Lose", "id": "lose", "active": false, "components": [{"type": "UiRect"},
          {"type": "LosePanel", "_adsContainer": "@loseAds", "_normalContainer": "@loseNormal",
           "_counterText": "@seconds", "_fillImage": "@fill", "_countTime": 5, "_skipLevelButton": "@skip",
           "_adsRetryButton": "@adsRetry", "_buttonCanvasGroup": "@adsRetry", "_retryButton": "@retry"}],
         "children": [
          {"name": "Seconds", "id": "seconds", "components": [{"type": "UiRect"}, {"type": "Label"}]},
          {"name": "Fill", "id": "fill", "components": [{"type": "UiRect"},
              {"type": "Image", "fillMethod": "Radial", "fillAmount": 0.3}]},
          {"name": "Normal", "id": "loseNormal", "components": [{"type": "UiRect"}], "children": [
            {"name": "Retry", "id": "retry", "components": [{"type": "UiRect"}, {"type": "Image"},
                {"type": "Button", "onClick": [{"target": "@lose:LosePanel", "method": "RetryLevelButtonPressed"}]}]}]},
          {"name": "Ads", "id": "loseAds", "components": [{"type": "UiRect"}], "children": [
            {"name": "Skip", "id": "skip", "components": [{"type": "UiRect"}, {"type": "Image"},
                {"type": "Button", "onClick": [{"target": "@lose:LosePanel", "method": "SkipLevelButtonPressed"}]}]},
            {"name": "Retry", "id": "adsRetry", "components": [{"type": "UiRect"}, {"type": "Image"},
                {"type": "UiGroup"},
                {"type": "Button", "onClick": [{"target": "@lose:LosePanel", "method": "RetryLevelButtonPressed"}]}]}]}
        ]}]}]})");
    // These patches find their targets by position: controllers[1] is the GameConfig and
    // controllers[2] the EconomyController. Reordering the layout without changing the indexes
    // would write the field into another component, and the JSON library would add the key there
    // without an error.
    json& controllers = scene["objects"][0]["components"];
    controllers[1]["_adsAvailable"] = o.adsAvailable;
    controllers[2]["_earnedInitialPrice"] = o.earnedInitialPrice;
    // Root 2 is Confetti, and its only component is the ConfettiController.
    scene["objects"][2]["components"][0]["_delay"] = o.confettiDelay;
    // Root 3 is the Canvas, its child 2 is Lose after Counter and Win, and component 1 there is
    // the LosePanel after the UiRect.
    scene["objects"][3]["children"][2]["components"][1]["_countTime"] = o.countTime;
    return scene;
}

// Wraps one named object in the same "objects" list that a scene has. The explicit json::array
// keeps the outer value a list, since a bare braced list could be read as a key and value pair.
// The components argument must already be an array, and it is moved into the result.
json Template(const std::string& name, json components) {
    return {{"objects", json::array({{{"name", name}, {"components", std::move(components)}}})}};
}

}  // namespace

// Types come first because the scene refers to them by name. The two assets are written before
// Load so that they exist whenever the scene asks for them.
RewardsFixture::RewardsFixture(const RewardsSceneOptions& options) {
    engine::RegisterRenderModule();
    RegisterRewardsComponents();
    m_world.WriteAsset("Templates/TestCoin.json",
                       Template("Coin", json::array({{{"type", "UiRect"}, {"sizeDelta", {40, 40}}}})));
    // The file name has to match the "A" in the GameController's level list.
    m_world.WriteAsset("Levels/Level_A.json", Template("RunA", json::array({{{"type", "LevelBase"}}})));
    // The roots are kept for Find, which starts its searches from them; the world still owns the
    // objects.
    m_roots = m_world.Load(Scene(options));
    // The GameData component comes from the scene, so this cannot run before Load.
    GameData::Instance()->Initialize();
}

// Splits the path at its first slash: "Canvas/Win/Normal/Collect" looks for a root "Canvas" and
// then its descendant "Win/Normal/Collect". Inactive objects are found too, which the tests rely
// on to reach a panel before opening it.
engine::SceneObject& RewardsFixture::Find(const std::string& path) const {
    const auto slash = path.find('/');
    // Without a slash the position is npos, so substr returns the whole path as the root name.
    const std::string rootName = path.substr(0, slash);
    for (engine::SceneObject* root : m_roots) {
        if (root->Name() != rootName) continue;
        engine::SceneObject* found =
            slash == std::string::npos ? root : root->FindDescendant(path.substr(slash + 1));
        // A root with the right name but no such descendant does not end the search; another root
        // of the same name may still hold it.
        if (found) return *found;
    }
    throw std::runtime_error("the test scene has no object " + path);
}

// Relies on Find to throw for an unknown path, so the error here means that the object exists but
// carries no Button.
engine::Button& RewardsFixture::ButtonAt(const std::string& path) const {
    engine::Button* button = Find(path).Get<engine::Button>();
    if (!button) throw std::runtime_error(path + " has no Button");
    return *button;
}

engine::Label& RewardsFixture::LabelAt(const std::string& path) const {
    engine::Label* label = Find(path).Get<engine::Label>();
    if (!label) throw std::runtime_error(path + " has no Label");
    return *label;
}

// A record without an "amount" field adds 0, and so does an event that was never logged. The tests
// use it to compare the total carried by landed coins with the reward.
int RewardsFixture::SumOf(const std::string& event) const {
    int sum = 0;
    for (const auto& record : m_world.Events(event)) sum += record.value("amount", 0);
    return sum;
}
