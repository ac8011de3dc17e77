// The shipped reward screens: each template loads from the real assets and its fields are
// wired to the objects that show them.
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/data/resources.h"
#include "engine/data/scene_loader.h"
#include "engine/render/render_module.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_group.h"
#include "game/core/game_data.h"
#include "game/flow/spine_test_world.h"
#include "game/screens/confetti_controller.h"
#include "game/screens/kilo_format_helper.h"
#include "game/screens/lose_panel.h"
#include "game/screens/rewards_module.h"
#include "game/screens/win_panel.h"

namespace {

using nlohmann::json;

// Uses the shipped templates instead of a layout written for tests, so a renamed object or a
// broken field reference in an asset fails here. Paths are relative to the canvas.
class RewardTemplatesTest : public ::testing::Test {
protected:
    // The asset root is set before Load because the scene pulls its panels, confetti and coin from
    // real template files. The price of 12345 makes a label's text tell whether it was formatted:
    // "12.3K" can come neither from a placeholder nor from the plain number.
    void Build(bool adsAvailable) {
        engine::RegisterRenderModule();
        RegisterRewardsComponents();
        engine::Resources::SetRoot(SNOWROLL_ASSETS);  // the test world puts its own root back
        json scene = json::parse(R"({"objects": [
            {"name": "Controllers", "components": [{"type": "GameData"}, {"type": "GameConfig"},
                {"type": "EconomyController", "_earnedInitialPrice": 12345}]},
            {"name": "Pool", "components": [{"type": "ObjectPool", "Dictionary": {"keyData": [0],
                "valueData": [{"ObjectPoolTemplate": "Templates/UI/CurrencyCoin", "PoolSize": 2}]}}]},
            {"template": "Templates/UI/Confetti"},
            {"name": "Canvas", "components": [{"type": "UiRect"}], "children": [
                {"template": "Templates/UI/WinPanel"}, {"template": "Templates/UI/LosePanel"}]}]})");
        // Index 1 is the GameConfig in the controllers list above, so the two must stay in step.
        scene["objects"][0]["components"][1]["_adsAvailable"] = adsAvailable;
        roots = world.Load(scene);
        GameData::Instance()->Initialize();
        // The canvas has to remain the last root in the scene, since it is taken from the end of
        // the list.
        canvas = roots.back();
    }
    engine::SceneObject& Find(const std::string& path) {
        engine::SceneObject* found = canvas->FindDescendant(path);
        // Throwing names the missing path, where a null pointer would only crash the caller.
        if (!found) throw std::runtime_error("no " + path);
        return *found;
    }
    std::string Text(const std::string& path) { return Find(path).Get<engine::Label>()->Text(); }

    SpineTestWorld world;
    std::vector<engine::SceneObject*> roots;
    engine::SceneObject* canvas = nullptr;
};

TEST_F(RewardTemplatesTest, WinPanelShowsTheRewardOnEveryLabelOfTheNormalLayout) {
    Build(false);
    Find("WinPanel").Get<WinPanel>()->Open();
    EXPECT_EQ(Text("WinPanel/RewardCard/RewardAmount"), "12.3K");
    EXPECT_EQ(Text("WinPanel/NormalButtons/CollectButton/Amount"), "12.3K");
    EXPECT_TRUE(Find("WinPanel/NormalButtons").IsActiveSelf());
    EXPECT_FALSE(Find("WinPanel/AdsButtons").IsActiveSelf());
    EXPECT_TRUE(ConfettiController::Instance()->IsPlaying());
    // Opening shows the reward but pays nothing yet, so the counter still reads 0.
    EXPECT_EQ(Text("WinPanel/CurrencyElement/Value"), "0");
}

TEST_F(RewardTemplatesTest, WinPanelAdsLayoutWiresTheNeedleAndBothButtons) {
    Build(true);
    Find("WinPanel").Get<WinPanel>()->Open();
    EXPECT_TRUE(Find("WinPanel/AdsButtons").IsActiveSelf());
    EXPECT_EQ(Text("WinPanel/AdsButtons/PlainCollectButton/Amount"), "12.3K");
    EXPECT_FLOAT_EQ(Find("WinPanel/AdsButtons/PlainCollectButton").Get<engine::UiGroup>()->Alpha(), 0.0f);
    world.StepSeconds(0.5);
    // The expected text is worked out from the needle's actual angle, so the test does not depend
    // on the easing. The possible results are "24.7K" for 2, "49.4K" for 4 and "98.8K" for 8.
    const float angle = Find("WinPanel/AdsButtons/Dial/Needle").GetTransform().LocalEulerDegrees().z;
    EXPECT_EQ(Text("WinPanel/AdsButtons/MultiplyButton/Amount"),
              KiloFormatHelper::KiloFormat(12345 * WinPanel::MultiplierAt(angle)));
    // Brings the total to 1.7 s, past the plain button's reveal at 1.2 s and its 0.3 s fade.
    world.StepSeconds(1.2);
    EXPECT_FLOAT_EQ(Find("WinPanel/AdsButtons/PlainCollectButton").Get<engine::UiGroup>()->Alpha(), 1.0f);
}

TEST_F(RewardTemplatesTest, LosePanelStartsItsCountdownInEitherLayout) {
    for (const bool ads : {false, true}) {
        SCOPED_TRACE(ads ? "ads layout" : "normal layout");
        Build(ads);
        LosePanel& panel = *Find("LosePanel").Get<LosePanel>();
        panel.Open();
        EXPECT_EQ(Text("LosePanel/Countdown/Seconds"), "5");
        EXPECT_EQ(Find("LosePanel/AdsButtons").IsActiveSelf(), ads);
        EXPECT_EQ(Find("LosePanel/NormalButtons").IsActiveSelf(), !ads);
        // Hidden at first in both layouts; later it appears only with ads.
        EXPECT_FALSE(Find("LosePanel/AdsButtons/AdsRetryButton").IsActiveSelf());
        // Leaves 5 - 1.6 = 3.4 seconds, which rounds to "3", and also passes the 1.2 s reveal of
        // the retry button.
        world.StepSeconds(1.6);
        EXPECT_EQ(Text("LosePanel/Countdown/Seconds"), "3");
        EXPECT_EQ(Find("LosePanel/AdsButtons/AdsRetryButton").IsActiveSelf(), ads);
        panel.Close();
        // Both layouts are built in the same world, so the first set of roots is destroyed and a
        // frame is run before the next Build. Otherwise two sets of controllers could exist side
        // by side.
        for (engine::SceneObject* root : roots) world.World().Destroy(*root);
        world.Step();
    }
}

}  // namespace
