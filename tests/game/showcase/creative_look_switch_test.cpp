/*
 * Checks the two ways CreativeLookSwitch drives a CreativeController: the C key raised through
 * engine::Application, and its entries in the debug panel. LoadWithSwitch loads the fixture's
 * scene with the switch added and wired to the controller, so a test must call it before using
 * lookSwitch or the panel. Results are read back from the controller's CurrentIndex.
 */
#include "game/showcase/creative_look_switch.h"

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/debugpanel/debug_panel.h"
#include "showcase_fixture.h"

namespace showcase_test {
namespace {

class CreativeLookSwitchTest : public ShowcaseFixture {
protected:
    CreativeController& LoadWithSwitch() {
        nlohmann::json scene = Scene();
        scene["objects"][0]["components"].push_back(
            {{"type", "CreativeLookSwitch"}, {"_creativeController", "@showcase:CreativeController"}});
        showcase = world.Load(scene).front();
        lookSwitch = showcase->Get<CreativeLookSwitch>();
        return *showcase->Get<CreativeController>();
    }
    void TearDown() override {
        // The panel is one shared instance, so its entries are removed lest a later test find this
        // switch's.
        engine::DebugPanel::Instance().Clear();
        ShowcaseFixture::TearDown();
    }
    CreativeLookSwitch* lookSwitch = nullptr;
};

TEST_F(CreativeLookSwitchTest, TheCKeyStepsToTheNextLookAndOtherKeysDoNothing) {
    CreativeController& controller = LoadWithSwitch();
    // Starts on the last look, so the first C has to wrap from 3 to 0.
    controller.ChangeCreativeData(CreativeType::Creative3);
    engine::Application::KeyPressed.Raise("X");
    EXPECT_EQ(controller.CurrentIndex(), 3);
    engine::Application::KeyPressed.Raise("C");
    EXPECT_EQ(controller.CurrentIndex(), 0);
    engine::Application::KeyPressed.Raise("C");
    EXPECT_EQ(controller.CurrentIndex(), 1);
}

TEST_F(CreativeLookSwitchTest, TheKeyStopsWorkingWhenTheSwitchIsDisabled) {
    CreativeController& controller = LoadWithSwitch();
    controller.ChangeCreativeData(CreativeType::Creative1);
    lookSwitch->SetEnabled(false);
    engine::Application::KeyPressed.Raise("C");
    EXPECT_EQ(controller.CurrentIndex(), 1);
    // Disabling also withdraws the panel entry, not just the key.
    EXPECT_EQ(engine::DebugPanel::Instance().Find(CreativeLookSwitch::kPanelCategory, "NextLook"), nullptr);
}

TEST_F(CreativeLookSwitchTest, ThePanelStepsAndSetsTheLookWrappingNumbersIntoTheFour) {
    CreativeController& controller = LoadWithSwitch();
    engine::DebugPanel& panel = engine::DebugPanel::Instance();
    const auto* look = panel.Find(CreativeLookSwitch::kPanelCategory, "Look");
    ASSERT_NE(look, nullptr);
    ASSERT_EQ(look->kind, engine::DebugPanel::Kind::Int);
    struct Case {
        int written;
        int shown;
    };
    // Numbers wrap modulo four, negatives too: 4 gives 0, -1 gives 3 and 9 gives 1.
    const Case cases[] = {{2, 2}, {0, 0}, {3, 3}, {4, 0}, {-1, 3}, {9, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        look->setInt(c.written);
        EXPECT_EQ(controller.CurrentIndex(), c.shown);
        EXPECT_EQ(look->getInt(), c.shown);
    }
    // The last case left look 1 showing, so one step leads to 2.
    ASSERT_TRUE(panel.Invoke(CreativeLookSwitch::kPanelCategory, "NextLook"));
    EXPECT_EQ(controller.CurrentIndex(), 2);
}

}  // namespace
}  // namespace showcase_test
