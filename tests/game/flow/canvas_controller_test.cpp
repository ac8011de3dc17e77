/*
 * Drives a CanvasController through its panel and pop-up calls and checks the result in three
 * places: the counters of the probe screens, their active state and the events logged by the
 * world. One panel is current at a time and opening another closes it, while pop-ups open and
 * close over it independently. The fixture loads a canvas whose screens are probes; the last test
 * writes its own scene with a single screen, to show what happens when the others are absent.
 */
#include "game/flow/canvas_controller.h"

#include <gtest/gtest.h>

#include "engine/data/component_registry.h"
#include "game/flow/screen_probe.h"
#include "game/flow/spine_test_world.h"

namespace {

class CanvasControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The type has to be registered before the load, because the scene refers to it by name.
        engine::ComponentRegistry::Register<ScreenProbe>("ScreenProbe");
        root = world.Load(nlohmann::json{{"objects", {CanvasWithProbes()}}})[0];
        canvas = CanvasController::Instance();
        ASSERT_NE(canvas, nullptr);
    }

    // Nothing is checked on the way, so the name must be a direct hit: a child of the canvas root
    // that carries a probe.
    ScreenProbe& Screen(const char* name) { return *root->FindChild(name)->Get<ScreenProbe>(); }

    SpineTestWorld world;
    engine::SceneObject* root = nullptr;
    CanvasController* canvas = nullptr;
};

// Game counts as current before anything was opened, so the first OpenPanel already has a panel to
// close. That close leaves no "panel_opened" entry, which is why the log holds two entries, not
// three.
TEST_F(CanvasControllerTest, TheFirstPanelOpenedClosesTheGamePanelFirst) {
    EXPECT_EQ(canvas->CurrentPanel(), PanelType::Game);
    canvas->OpenPanel(PanelType::Start);
    EXPECT_EQ(Screen("Game").closes, 1);
    EXPECT_EQ(Screen("Start").opens, 1);
    EXPECT_TRUE(Screen("Start").IsOpen());
    EXPECT_EQ(canvas->CurrentPanel(), PanelType::Start);
    canvas->OpenPanel(PanelType::Win);
    EXPECT_FALSE(Screen("Start").IsOpen());
    EXPECT_TRUE(Screen("Win").IsOpen());
    const auto logged = world.Events("panel_opened");
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0]["panel"], "Start");
    EXPECT_EQ(logged[1]["panel"], "Win");
}

TEST_F(CanvasControllerTest, OpeningTheCurrentPanelClosesAndReopensIt) {
    canvas->OpenPanel(PanelType::Lose);
    ScreenProbe& lose = Screen("Lose");
    // The first opening has already enabled the object, so the count is taken here and only the
    // difference is tested.
    const int enables = lose.enables;
    canvas->OpenPanel(PanelType::Lose);
    EXPECT_EQ(lose.closes, 1);
    EXPECT_EQ(lose.opens, 2);
    EXPECT_EQ(lose.disables, 1);
    EXPECT_EQ(lose.enables, enables + 1);
    EXPECT_TRUE(lose.IsOpen());
}

// Opening a pop-up that is already open runs its opening again with no close in between. Settings
// twice and Skins once therefore give three "popup_opened" entries.
TEST_F(CanvasControllerTest, PopUpsOpenOverThePanelAndRunTheirOverridesEveryTime) {
    canvas->OpenPanel(PanelType::Start);
    canvas->OpenPopUp(PopUpType::Settings);
    canvas->OpenPopUp(PopUpType::Settings);
    canvas->OpenPopUp(PopUpType::Skins);
    EXPECT_EQ(Screen("Settings").opens, 2);
    EXPECT_TRUE(Screen("Settings").IsOpen());
    EXPECT_TRUE(Screen("Skins").IsOpen());
    EXPECT_TRUE(Screen("Start").IsOpen());
    canvas->ClosePopUp(PopUpType::Settings);
    EXPECT_FALSE(Screen("Settings").IsOpen());
    const auto opened = world.Events("popup_opened");
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[2]["popup"], "Skins");
    ASSERT_EQ(world.Events("popup_closed").size(), 1u);
    EXPECT_EQ(world.Events("popup_closed")[0]["popup"], "Settings");
}

// Settings and Skins were never opened, yet each gets a close call, so every probe in the loop
// counts 1. The log is stricter and takes only Upgrade, which was active.
TEST_F(CanvasControllerTest, CloseAllPopUpsSparesTheNoInternetPopUp) {
    canvas->OpenPopUp(PopUpType::NoInternet);
    canvas->OpenPopUp(PopUpType::Upgrade);
    canvas->CloseAllPopUps();
    EXPECT_TRUE(Screen("NoInternet").IsOpen());
    EXPECT_EQ(Screen("NoInternet").closes, 0);
    for (const char* name : {"Settings", "Upgrade", "Skins"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Screen(name).IsOpen());
        EXPECT_EQ(Screen(name).closes, 1);  // closed ones are closed again
    }
    // The log records the one pop-up that really closed.
    ASSERT_EQ(world.Events("popup_closed").size(), 1u);
    EXPECT_EQ(world.Events("popup_closed")[0]["popup"], "Upgrade");
}

TEST(CanvasControllerIncomplete, AMissingScreenIsReportedAndSkipped) {
    SpineTestWorld world;
    engine::ComponentRegistry::Register<ScreenProbe>("ScreenProbe");
    // The two lists are parallel: key 3, the Start panel, belongs to the object with the id
    // "start". Game, Win and the pop-ups have no entry.
    auto roots = world.Load(nlohmann::json::parse(R"({"objects": [
        {"name": "Canvas", "components": [{"type": "CanvasController",
            "_panels": {"keyData": [3], "valueData": ["@start"]},
            "_popUps": {"keyData": [], "valueData": []}}],
         "children": [{"name": "Start", "id": "start", "active": false, "components": [{"type": "ScreenProbe"}]}]}]})"));
    CanvasController* canvas = CanvasController::Instance();
    ASSERT_NE(canvas, nullptr);
    canvas->OpenPanel(PanelType::Start);  // the missing Game panel is not there to close
    EXPECT_TRUE(roots[0]->FindChild("Start")->IsActiveSelf());
    // Win has no screen, but the switch still happens: Start is closed and Win becomes current,
    // leaving no panel on show.
    canvas->OpenPanel(PanelType::Win);
    EXPECT_EQ(canvas->CurrentPanel(), PanelType::Win);
    EXPECT_FALSE(roots[0]->FindChild("Start")->IsActiveSelf());
    canvas->OpenPopUp(PopUpType::Skins);
    canvas->CloseAllPopUps();
    EXPECT_TRUE(world.Events("popup_opened").empty());
    // The one entry is Start's; opening the absent Win logged nothing.
    ASSERT_EQ(world.Events("panel_opened").size(), 1u);
}

}  // namespace
