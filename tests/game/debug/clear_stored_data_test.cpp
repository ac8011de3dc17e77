// Clear Stored Data from the debug panel, on a game with its real counter, start panel and shops:
// after the wipe the screens show what a fresh start shows, and buying works from there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/component_registry.h"
#include "engine/debugpanel/debug_panel.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/core/economy_controller.h"
#include "game/core/game_data.h"
#include "game/debug/debug_module.h"
#include "game/debug/debug_options.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/game_controller.h"
#include "game/flow/screen_probe.h"
#include "game/flow/spine_test_world.h"
#include "game/screens/rewards_module.h"
#include "game/screens/shop_fixture.h"
#include "game/screens/skin_button_behaviour.h"
#include "game/screens/skin_pop_up.h"

namespace {

using nlohmann::json;

// The skin buttons are numbered from 1 to this count. A fresh start owns one skin, so five of the
// six are locked.
constexpr int kSkins = 6;

// What a player sees and can do, read from the screens rather than from the store.
struct Screens {
    std::string counter;
    std::string startLevel;
    std::string skinPrice;
    bool skinBuyable = false;
    // Holds the numbers from the button names, counted from 1, in ascending order.
    std::vector<int> lockedSkins;
    std::string growthLevel;
};

// Builds a whole game for each test: real controllers, counter, start panel and both shops, with
// probe components standing on the screens that the test does not read.
class ClearStoredDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The panel and the options object belong to the process, not to a test, so leftovers from
        // an earlier test are dropped before new entries register.
        engine::DebugPanel::Instance().Clear();
        DebugOptions::ResetForTesting();
        // The scene names its components by string, so the types have to be registered before it
        // is loaded.
        RegisterDebugComponents();
        RegisterRewardsComponents();
        shop_test::RegisterTypes();
        engine::ComponentRegistry::Register<ScreenProbe>("ScreenProbe");
        // The root object of each level is named after its asset, RunA or RunB, so a test can tell
        // from the name which level was built.
        for (const char* name : {"A", "B"}) {
            json level = json::parse(R"({"objects": [{"components": [{"type": "LevelBase"}]}]})");
            level["objects"][0]["name"] = std::string("Run") + name;
            world.WriteAsset(std::string("Levels/Level_") + name + ".json", level);
        }
        json controllers = shop_test::Controllers(false, 30);
        controllers["components"].push_back({{"type", "GameController"}, {"_levels", {"A", "B"}}});
        // Strings that start with @ refer to the id of an object in the scene. The two tables pair
        // each key with the id at the same position, so keyData and valueData must stay equally
        // long and in matching order.
        json canvas = json::parse(R"({"name": "Canvas", "components": [{"type": "UiRect"},
            {"type": "CanvasController",
             "_panels": {"keyData": [0, 1, 2, 3], "valueData": ["@game", "@lose", "@win", "@start"]},
             "_popUps": {"keyData": [0, 1, 2, 3], "valueData": ["@settings", "@noInternet", "@UpgradePopUp", "@shop"]}}],
          "children": [
            {"name": "Counter", "id": "counter", "components": [{"type": "UiRect"}, {"type": "Label", "text": "?"},
                {"type": "CurrencyElement", "_currencyValueText": "@counter", "_parent": "@counter"}]},
            {"name": "Game", "id": "game", "active": false, "components": [{"type": "ScreenProbe"}]},
            {"name": "Lose", "id": "lose", "active": false, "components": [{"type": "ScreenProbe"}]},
            {"name": "Win", "id": "win", "active": false, "components": [{"type": "ScreenProbe"}]},
            {"name": "Start", "id": "start", "active": false, "components": [{"type": "UiRect"},
                {"type": "StartPanel", "_levelText": "@startLevel"}],
             "children": [{"name": "Level", "id": "startLevel", "components": [{"type": "UiRect"}, {"type": "Label"}]}]},
            {"name": "Settings", "id": "settings", "active": false, "components": [{"type": "ScreenProbe"}]},
            {"name": "NoInternet", "id": "noInternet", "active": false, "components": [{"type": "ScreenProbe"}]}]})");
        // Both shops have to join the canvas before the load, because the pop-up table above
        // refers to them and Look() finds them by path below the canvas.
        canvas["children"].push_back(shop_test::UpgradePopUpObject());
        canvas["children"].push_back(shop_test::SkinPopUpObject(kSkins));
        json scene = {
            {"objects",
             {controllers, canvas,
              json::parse(R"({"name": "Debug", "components": [{"type": "DebugOptionsLauncher"}]})")}}};
        // The roots come back in scene order, controllers, canvas, launcher, so index 1 is the
        // canvas. The local JSON value has the same name as the member, hence the this->.
        this->canvas = world.Load(scene)[1];
        GameData::Instance()->Initialize();
        GameController::Instance()->Initialize();
        world.StepSeconds(1.0);  // the options register; the counter settles
    }
    // Resets the shared state after the test as well, so that no entry or options object stays
    // behind for other tests in the same process.
    void TearDown() override {
        DebugOptions::ResetForTesting();
        engine::DebugPanel::Instance().Clear();
    }

    // The path starts below the canvas and must exist, since the result is dereferenced at once.
    engine::SceneObject& Find(const std::string& path) const { return *canvas->FindDescendant(path); }
    std::string Text(const std::string& path) const { return Find(path).Get<engine::Label>()->Text(); }

    // Opens the shops as a player would, reads them, and closes them again.
    Screens Look() {
        Screens seen;
        seen.counter = Text("Counter");
        seen.startLevel = Text("Start/Level");
        CanvasController& screens = *CanvasController::Instance();
        // The shop values are read between opening and closing the pop-up, so they are what a
        // player sees after opening it. Each shop is closed again, so a later call starts from the
        // same state.
        screens.OpenPopUp(PopUpType::Skins);
        seen.skinPrice = Text("SkinPopUp/priceText");
        seen.skinBuyable = Find("SkinPopUp/openButton").Get<engine::Button>()->Interactable();
        for (int i = 1; i <= kSkins; ++i) {
            if (!Find("SkinPopUp/skin" + std::to_string(i)).Get<SkinButtonBehaviour>()->IsUnlocked())
                seen.lockedSkins.push_back(i);
        }
        screens.ClosePopUp(PopUpType::Skins);
        screens.OpenPopUp(PopUpType::Upgrade);
        seen.growthLevel = Text("UpgradePopUp/growth/growthLevel");
        screens.ClosePopUp(PopUpType::Upgrade);
        return seen;
    }

    // Comparing field by field makes a failure name the screen value that differs.
    static void ExpectSame(const Screens& seen, const Screens& fresh) {
        EXPECT_EQ(seen.counter, fresh.counter);
        EXPECT_EQ(seen.startLevel, fresh.startLevel);
        EXPECT_EQ(seen.skinPrice, fresh.skinPrice);
        EXPECT_EQ(seen.skinBuyable, fresh.skinBuyable);
        EXPECT_EQ(seen.lockedSkins, fresh.lockedSkins);
        EXPECT_EQ(seen.growthLevel, fresh.growthLevel);
    }

    SpineTestWorld world;
    engine::SceneObject* canvas = nullptr;
};

TEST_F(ClearStoredDataTest, TheScreensShowAFreshStartAndBuyingWorksFromThere) {
    // The baseline is read from the screens before anything is changed, so the later comparison
    // does not depend on hard-coded prices or labels.
    const Screens fresh = Look();
    ASSERT_EQ(fresh.counter, "0");
    ASSERT_EQ(fresh.lockedSkins.size(), static_cast<std::size_t>(kSkins - 1));

    // A player some way in: 777 coins, skin 4 owned and shown in the shop, a bought upgrade, level 5.
    GameData::SetCurrency(777);
    GameData::UnlockedItems().Add(4);
    GameData::SetSnowballGrowthRateUpgradeLevel(3);
    GameData::SetLevel(5);
    // Storing a level number does not rebuild the level in play; this call does, and the step
    // after it gives the rebuild and the counter time to finish.
    GameController::Instance()->CreateCurrentLevel();
    world.StepSeconds(1.0);
    // The skin shop stays open during the wipe, so the later check that it is closed has something
    // to prove.
    CanvasController::Instance()->OpenPopUp(PopUpType::Skins);
    // These checks make sure that the screens really left the fresh state; otherwise the
    // comparison after the wipe could pass without any effect.
    ASSERT_EQ(Text("Counter"), "777");
    ASSERT_EQ(Text("Start/Level"), "Level 5");

    // Goes through the panel by category and name, so the test covers the registered entry as well
    // as the wipe behind it.
    ASSERT_TRUE(engine::DebugPanel::Instance().Invoke(DebugOptions::kDeviceCategory, "ClearStoredData"));
    world.StepSeconds(1.0);  // the counter counts down; the level is rebuilt
    EXPECT_FALSE(Find("SkinPopUp").IsActiveSelf()) << "a shop left open would show the old skins";
    // Skin 4 is gone and the default skin 1 is back, so the wiped list returns to its default and
    // not to an empty one.
    EXPECT_EQ(GameData::UnlockedItems().CurrentList, (std::vector<int>{1}));
    ExpectSame(Look(), fresh);
    EXPECT_EQ(GameController::Instance()->CurrentLevel()->Object().Name(), "RunA");

    // Buying a skin costs what it costs on a first start and unlocks one.
    const int skinPrice = EconomyController::Instance()->GetRandomSkinPrice();
    GameData::SetCurrency(skinPrice);
    CanvasController::Instance()->OpenPopUp(PopUpType::Skins);
    SkinPopUp& shop = *Find("SkinPopUp").Get<SkinPopUp>();
    shop.OpenRandomSkin();
    world.StepSeconds(6.0);  // the highlight runs to its end
    EXPECT_EQ(GameData::Currency(), 0);
    // The default skin plus the new one make two. The draw is random, so the count is checked and
    // not which skin it was.
    EXPECT_EQ(GameData::UnlockedItems().Count(), 2);
}

}  // namespace
