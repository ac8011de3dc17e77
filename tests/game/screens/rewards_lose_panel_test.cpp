/*
 * Runs the lose panel through its countdown, retry, skip, pause and reopening, one simulated frame
 * at a time. Opening the panel fills the dial and starts a countdown, whose end or a button press
 * leads to a level being built about a second later. The tests read the outcome from the dial, the
 * label, the event log and the stored level. The time scale is shared by the whole process, so it
 * is restored after each fixture test.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_group.h"
#include "game/core/game_data.h"
#include "game/screens/lose_panel.h"
#include "game/screens/rewards_fixture.h"

namespace {

// A half goes to the even neighbour: 4.5 shows "4", 3.5 also shows "4", and 11.5 shows "12". A
// small negative such as -0.4 shows "0" without a minus sign. Values too large for an int and NaN
// give "0" as well, where a plain cast to int would be undefined.
TEST(LosePanelCountdownTextTest, RoundsToTheNearestSecondWithHalvesToEven) {
    struct Case {
        float secondsLeft;
        const char* text;
    };
    const Case cases[] = {{5.0f, "5"},   {4.6f, "5"},   {4.5f, "4"},
                          {4.0f, "4"},   {3.5f, "4"},   {3.49f, "3"},
                          {2.5f, "2"},   {2.51f, "3"},  {1.5f, "2"},
                          {0.5f, "0"},   {0.49f, "0"},  {0.0f, "0"},
                          {10.5f, "10"}, {11.5f, "12"}, {-0.4f, "0"},
                          {1e30f, "0"},  {-1e30f, "0"}, {std::numeric_limits<float>::quiet_NaN(), "0"}};
    for (const Case& c : cases) EXPECT_EQ(LosePanel::CountdownText(c.secondsLeft), c.text) << c.secondsLeft;
}

class LosePanelTest : public ::testing::Test {
protected:
    // Replaces any earlier fixture with a fresh one and opens the panel, which the scene leaves
    // inactive. Options are set per call because the scene reads them while it loads.
    void Open(RewardsSceneOptions options) {
        fixture = std::make_unique<RewardsFixture>(options);
        panel = fixture->Find("Canvas/Lose").Get<LosePanel>();
        ASSERT_NE(panel, nullptr);
        panel->Open();
    }
    // Undoes the pause test's scale of 0, which would otherwise freeze game time in later tests.
    void TearDown() override { engine::Time::SetScale(1.0f); }
    SpineTestWorld& World() { return fixture->World(); }
    const engine::Image& Fill() { return *fixture->Find("Canvas/Lose/Fill").Get<engine::Image>(); }
    std::string Label() { return fixture->LabelAt("Canvas/Lose/Seconds").Text(); }

    std::unique_ptr<RewardsFixture> fixture;
    // Borrowed from the fixture's world, so it is valid only while that fixture lives.
    LosePanel* panel = nullptr;
};

TEST_F(LosePanelTest, CountdownLabelFollowsTheFillAndRetriesASecondAfterItEnds) {
    Open({.adsAvailable = false, .countTime = 5.0f});
    EXPECT_TRUE(fixture->Find("Canvas/Lose/Normal").IsActiveSelf());
    EXPECT_FALSE(fixture->Find("Canvas/Lose/Ads").IsActiveSelf());
    EXPECT_FLOAT_EQ(Fill().FillAmount(), 1.0f);
    EXPECT_EQ(Label(), "5");

    std::vector<std::string> shown;
    // Steps frame by frame until the panel chooses a retry by itself. The limit of 6 game seconds
    // turns a 5 second countdown that never ends into a failure instead of an endless loop.
    while (World().Events("level_retry_chosen").empty()) {
        World().Step();
        ASSERT_LT(World().World().GetClock().GameSeconds(), 6.0) << "the countdown never ended";
        if (!World().Events("level_retry_chosen").empty()) break;
        // The dial holds the fraction left, so a fill of 0.5 means 2.5 seconds and the label must
        // read "2". Both must change in the same frame for this to hold.
        EXPECT_EQ(Label(), LosePanel::CountdownText(Fill().FillAmount() * 5.0f));
        // Records a text only when it changes, so the list shows that no second is skipped or
        // shown twice.
        if (shown.empty() || shown.back() != Label()) shown.push_back(Label());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_EQ(Label(), "0");  // the last update before the retry
    EXPECT_TRUE(World().Events("level_built").empty());
    // The choice and the rebuild are two steps a second apart; 1.1 s passes that delay with a
    // small margin.
    World().StepSeconds(1.1);
    ASSERT_EQ(World().Events("level_built").size(), 1u);
    EXPECT_EQ(World().Events("level_built")[0]["level"], 1);  // the same level again
    EXPECT_EQ(GameData::Level(), 1);
}

TEST_F(LosePanelTest, RetryStopsTheCountdownAndCannotBeTriggeredTwice) {
    Open({.adsAvailable = false, .countTime = 5.0f});
    World().StepSeconds(1.0);
    fixture->ButtonAt("Canvas/Lose/Normal/Retry").Click();
    // Read right after the click, so any later movement of the dial shows that the countdown was
    // still running.
    const float stoppedAt = Fill().FillAmount();
    for (const char* path : {"Canvas/Lose/Normal/Retry", "Canvas/Lose/Ads/Retry", "Canvas/Lose/Ads/Skip"})
        EXPECT_FALSE(fixture->ButtonAt(path).Interactable()) << path;
    fixture->ButtonAt("Canvas/Lose/Normal/Retry").Click();
    // About 4 s of countdown were left, plus the 1 s delay, so 6 s would reveal a second retry
    // from either the timer or the repeated click.
    World().StepSeconds(6.0);
    EXPECT_FLOAT_EQ(Fill().FillAmount(), stoppedAt);
    EXPECT_EQ(World().Events("level_built").size(), 1u);
    EXPECT_EQ(World().Events("level_retry_chosen").size(), 1u);
    EXPECT_EQ(GameData::Level(), 1);
}

TEST_F(LosePanelTest, SkipAdvancesTheLevelWithoutPaying) {
    Open({.adsAvailable = true, .countTime = 5.0f});
    EXPECT_TRUE(fixture->Find("Canvas/Lose/Ads").IsActiveSelf());
    EXPECT_FALSE(fixture->Find("Canvas/Lose/Normal").IsActiveSelf());
    fixture->ButtonAt("Canvas/Lose/Ads/Skip").Click();
    // Checks both sides of the one second delay: at 0.9 s the level is still 1, and at 1.1 s it is
    // 2.
    World().StepSeconds(0.9);
    EXPECT_EQ(GameData::Level(), 1);
    World().StepSeconds(0.2);
    EXPECT_EQ(GameData::Level(), 2);
    ASSERT_EQ(World().Events("level_built").size(), 1u);
    EXPECT_EQ(World().Events("level_built")[0]["level"], 2);
    EXPECT_EQ(GameData::Currency(), 0);
    World().StepSeconds(6.0);  // the stopped countdown never retries on top
    EXPECT_EQ(World().Events("level_built").size(), 1u);
}

// Two clocks are involved: the reveal counts real time, while the countdown and the fade count
// game time. With a scale of 0 the button therefore becomes active but stays transparent and
// unusable.
TEST_F(LosePanelTest, PausedGameFreezesTheCountdownButStillRevealsTheRetryButton) {
    Open({.adsAvailable = true, .countTime = 5.0f});
    engine::SceneObject& adsRetry = fixture->Find("Canvas/Lose/Ads/Retry");
    const auto* group = adsRetry.Get<engine::UiGroup>();
    EXPECT_FALSE(adsRetry.IsActiveSelf());
    EXPECT_FLOAT_EQ(group->Alpha(), 0.0f);
    engine::Time::SetScale(0.0f);
    World().Step(60);  // one real second
    EXPECT_FALSE(adsRetry.IsActiveSelf());
    World().Step(60);  // past the 1.2 s reveal, which counts real time
    EXPECT_TRUE(adsRetry.IsActiveSelf());
    EXPECT_FLOAT_EQ(Fill().FillAmount(), 1.0f);
    EXPECT_EQ(Label(), "5");
    EXPECT_TRUE(World().Events("level_built").empty());
    // The fade runs on game time: it waits for the game to resume, then makes the button usable.
    EXPECT_FALSE(group->Interactable());
    engine::Time::SetScale(1.0f);
    // Long enough in game time for the whole fade, while the countdown moves again too.
    World().StepSeconds(0.4);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
    EXPECT_TRUE(group->Interactable());
    EXPECT_LT(Fill().FillAmount(), 1.0f);
}

TEST_F(LosePanelTest, ReopeningRestartsTheCountdownWithUsableButtons) {
    Open({.adsAvailable = false, .countTime = 3.0f});
    // Leaves the buttons disabled and the countdown stopped, the state that reopening has to
    // clear.
    fixture->ButtonAt("Canvas/Lose/Normal/Retry").Click();
    panel->Close();
    panel->Open();
    EXPECT_TRUE(fixture->ButtonAt("Canvas/Lose/Normal/Retry").Interactable());
    EXPECT_EQ(Label(), "3");
    World().StepSeconds(1.0);
    EXPECT_LT(Fill().FillAmount(), 1.0f);
}

}  // namespace
