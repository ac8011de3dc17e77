/*
 * Checks the win panel from the split of a reward into coins to the saved currency and the next
 * level. A press disables the buttons, launches coins toward the counter, credits each one as it
 * lands and advances the level 4 s after the launch; the multiplied reward first counts up on its
 * label. Static helpers are tested with tables, while the rest plays the fixture's scene and reads
 * events, labels and stored values. Flight times are random, so tests wait for landings or allow
 * the longest flight. Listeners on static events must be removed before the locals they capture go
 * away.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/tween/tween.h"
#include "game/core/game_data.h"
#include "game/flow/saved_prefs.h"
#include "game/screens/confetti_controller.h"
#include "game/screens/currency_element.h"
#include "game/screens/kilo_format_helper.h"
#include "game/screens/level_advance.h"
#include "game/screens/rewards_fixture.h"
#include "game/screens/win_panel.h"

namespace {

// Length of one simulated step, used as slack because a timer can only be noticed on a frame
// boundary.
constexpr double kFrame = 1.0 / 60.0;

TEST(WinPanelCoinsTest, SplitsEveryPayoutIntoCoinsThatAddUpExactly) {
    struct Case {
        int reward;
        std::size_t count;
        int each;
        int last;
    };
    // The counts fit reward / 10 held between 5 and 100, and the last coin takes what the division
    // leaves. So 37 gives four coins of 7 and one of 9, and 2345 gives 99 of 23 and one of 2345 -
    // 2277 = 68. A zero reward still makes five coins of 0, and a negative one divides toward
    // zero: four of -7 and one of -9.
    const Case cases[] = {
        {37, 5, 7, 9},  {0, 5, 0, 0},        {2345, 100, 23, 68},       {60, 6, 10, 10},
        {49, 5, 9, 13}, {1000, 100, 10, 10}, {100000, 100, 1000, 1000}, {-37, 5, -7, -9},
    };
    for (const Case& c : cases) {
        const std::vector<int> coins = WinPanel::SplitIntoCoins(c.reward);
        // Must be fatal: back() on an empty list below would be undefined.
        ASSERT_EQ(coins.size(), c.count) << c.reward;
        // Written as i + 1 < size() so that it stops before the last coin without subtracting from
        // an unsigned size.
        for (std::size_t i = 0; i + 1 < coins.size(); ++i)
            EXPECT_EQ(coins[i], c.each) << c.reward << " coin " << i;
        EXPECT_EQ(coins.back(), c.last) << c.reward;
        EXPECT_EQ(std::accumulate(coins.begin(), coins.end(), 0), c.reward) << c.reward;
    }
}

TEST(WinPanelNeedleTest, MultiplierDependsOnTheDistanceFromUpright) {
    struct Case {
        float degrees;
        int multiplier;
    };
    // The angle is first folded to its distance from 0, so 350 counts as 10 and pays 8, -340
    // counts as 20 and pays 4, and 320 counts as 40 and pays 2. Both edges belong to the higher
    // band: 14 still gives 8 and 27 still gives 4.
    const Case cases[] = {{0, 8},   {10, 8},  {350, 8}, {14, 8},    {-14, 8},  {14.5f, 4}, {20, 4},
                          {340, 4}, {27, 4},  {333, 4}, {27.5f, 2}, {30, 2},   {320, 2},   {40, 2},
                          {-40, 2}, {-10, 8}, {370, 8}, {-340, 4},  {-350, 8}, {90, 2},    {270, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(WinPanel::MultiplierAt(c.degrees), c.multiplier) << c.degrees << " deg";
}

class WinPanelTest : public ::testing::Test {
protected:
    // Builds a new world for the options and opens the panel at once, so the clock has not been
    // stepped when the test body continues.
    void Open(RewardsSceneOptions options) {
        fixture = std::make_unique<RewardsFixture>(options);
        panel = fixture->Find("Canvas/Win").Get<WinPanel>();
        ASSERT_NE(panel, nullptr);
        panel->Open();
    }
    SpineTestWorld& World() { return fixture->World(); }
    // Game time, the clock against which the landings and the level change are measured.
    double Now() { return World().World().GetClock().GameSeconds(); }

    // Owns the world that the panel pointer below refers to.
    std::unique_ptr<RewardsFixture> fixture;
    WinPanel* panel = nullptr;
};

TEST_F(WinPanelTest, NormalLayoutShowsTheRewardAndPaysItCoinByCoinThenAdvances) {
    engine::Random::Seed(2024);  // the coins' flight times are drawn: a failure replays as it was
    Open({.adsAvailable = false, .earnedInitialPrice = 37});
    EXPECT_TRUE(fixture->Find("Canvas/Win/Normal").IsActiveSelf());
    EXPECT_FALSE(fixture->Find("Canvas/Win/Ads").IsActiveSelf());
    EXPECT_EQ(fixture->LabelAt("Canvas/Win/Earned").Text(), "37");
    EXPECT_EQ(fixture->LabelAt("Canvas/Win/Normal/Collect/Amount").Text(), "37");
    EXPECT_TRUE(ConfettiController::Instance()->IsPlaying());

    // Each credit is one landing; record the increments and when they came.
    std::vector<int> increments;
    std::vector<double> times;
    int last = GameData::Currency();
    // The event carries no amount, so each credit is found as the difference from the last seen
    // value. The lambda holds references to locals of this test and is therefore removed again
    // below, before they are destroyed.
    const auto handle = GameData::CurrencyChanged.Add([&] {
        increments.push_back(GameData::Currency() - last);
        last = GameData::Currency();
        times.push_back(Now());
    });
    World().Step();
    const double launchedAt = Now();
    fixture->ButtonAt("Canvas/Win/Normal/Collect").Click();
    // In the normal layout the coins are launched within the click itself, without waiting for a
    // frame.
    EXPECT_EQ(World().Events("coin_launched").size(), 5u);

    // Wait for the last landing (each coin lands 1.5 to 2.5 s after the launch), then for
    // the counter's 0.7 s count to run after it.
    while (World().Events("coin_landed").size() < 5u && Now() - launchedAt < 2.5 + 5 * kFrame) World().Step();
    ASSERT_EQ(World().Events("coin_landed").size(), 5u) << "every coin lands within 2.5 s";
    World().StepSeconds(0.7 + 2 * kFrame);
    GameData::CurrencyChanged.Remove(handle);
    // Flight times differ, so the coin worth 9 can land at any position; sorting makes the
    // comparison independent of that order.
    std::sort(increments.begin(), increments.end());
    EXPECT_EQ(increments, (std::vector<int>{7, 7, 7, 7, 9}));
    EXPECT_EQ(GameData::Currency(), 37);
    EXPECT_EQ(fixture->SumOf("coin_landed"), 37);
    // The flight limits of 1.5 and 2.5 s are widened by a few frames, since a landing is seen on
    // the first step after it is due.
    for (const double t : times) {
        EXPECT_GE(t - launchedAt, 1.5 - kFrame);
        EXPECT_LE(t - launchedAt, 2.5 + 3 * kFrame);
    }
    // The counter's label catches up with the stored value once its count has run.
    EXPECT_EQ(fixture->LabelAt("Canvas/Counter").Text(), "37");

    EXPECT_EQ(GameData::Level(), 1);  // the next level waits 4 s after the launch
    // Subtracts the time already spent, so the level is checked two frames past 4 s after the
    // launch, however long the landings took.
    World().StepSeconds(4.0 + 2 * kFrame - (Now() - launchedAt));
    EXPECT_EQ(GameData::Level(), 2);
    ASSERT_EQ(World().Events("level_built").size(), 1u);
    EXPECT_EQ(World().Events("level_built")[0]["level"], 2);
}

TEST_F(WinPanelTest, APressMakesEveryButtonNonInteractableSoTheRewardIsPaidOnce) {
    Open({.adsAvailable = true, .earnedInitialPrice = 100});
    World().StepSeconds(2.0);  // the plain button has been revealed
    fixture->ButtonAt("Canvas/Win/Ads/Plain").Click();
    for (const char* path : {"Canvas/Win/Ads/Plain", "Canvas/Win/Ads/Multiply", "Canvas/Win/Normal/Collect"})
        EXPECT_FALSE(fixture->ButtonAt(path).Interactable()) << path;
    // Neither press may count: a second plain payout would give 200, and a multiplied one would
    // add at least 200 more.
    fixture->ButtonAt("Canvas/Win/Ads/Plain").Click();
    fixture->ButtonAt("Canvas/Win/Ads/Multiply").Click();
    World().StepSeconds(5.0);
    EXPECT_EQ(GameData::Currency(), 100);
    EXPECT_EQ(GameData::Level(), 2);
    EXPECT_EQ(World().Events("level_built").size(), 1u);
}

TEST_F(WinPanelTest, NoCounterListeningCreditsNothingButStillAdvances) {
    Open({.adsAvailable = false, .earnedInitialPrice = 50});
    // With the counter inactive nothing receives the payout, so no coin is launched and no
    // currency is added. The level change does not depend on the coins, so a missing counter
    // cannot leave the player stuck.
    fixture->Find("Canvas/Counter").SetActive(false);
    fixture->ButtonAt("Canvas/Win/Normal/Collect").Click();
    World().StepSeconds(4.2);
    EXPECT_TRUE(World().Events("coin_launched").empty());
    EXPECT_EQ(GameData::Currency(), 0);
    EXPECT_EQ(GameData::Level(), 2);
}

TEST_F(WinPanelTest, CounterEnabledAfterAPayoutShowsTheStoredValueAtOnce) {
    Open({.adsAvailable = false, .earnedInitialPrice = 12345});
    engine::SceneObject& counter = fixture->Find("Canvas/Counter");
    fixture->ButtonAt("Canvas/Win/Normal/Collect").Click();
    World().Step();
    counter.SetActive(false);  // coins already flying still land and credit
    // Longer than the slowest flight of 2.5 s, so all coins of the payout have landed.
    World().StepSeconds(3.0);
    EXPECT_EQ(GameData::Currency(), 12345);
    GameData::SetCurrency(GameData::Currency() + 1000);  // a change the hidden counter does not hear
    counter.SetActive(true);
    EXPECT_EQ(fixture->LabelAt("Canvas/Counter").Text(), KiloFormatHelper::KiloFormat(13345));
    // The label rounds 13345 to "13.3K", so the exact value is checked as well; it must jump there
    // without counting up.
    EXPECT_EQ(counter.Get<CurrencyElement>()->CurrentVisualValue(), 13345);
}

TEST_F(WinPanelTest, AdsLayoutSwingsTheNeedleAndPaysTheMultipliedReward) {
    Open({.adsAvailable = true, .earnedInitialPrice = 100});
    EXPECT_TRUE(fixture->Find("Canvas/Win/Ads").IsActiveSelf());
    EXPECT_FALSE(fixture->Find("Canvas/Win/Normal").IsActiveSelf());
    auto* plainGroup = fixture->Find("Canvas/Win/Ads/Plain").Get<engine::UiGroup>();
    EXPECT_FLOAT_EQ(plainGroup->Alpha(), 0.0f);
    EXPECT_FALSE(plainGroup->Interactable());

    // Over a whole swing the label always matches the needle's multiplier, and every band shows up.
    const engine::Transform& needle = fixture->Find("Canvas/Win/Ads/Needle").GetTransform();
    std::vector<int> seen;
    // 130 frames are about 2.2 s, which also covers the plain button's reveal and fade checked
    // after the loop.
    for (int frame = 0; frame < 130; ++frame) {
        World().Step();
        // Taken from the needle after the step, so the panel has to update its amount in the same
        // frame in which the needle moves.
        const int multiplier = WinPanel::MultiplierAt(needle.LocalEulerDegrees().z);
        EXPECT_EQ(panel->RewardedEarnedCurrency(), 100 * multiplier) << "frame " << frame;
        // At most 100 * 8 = 800, which is below the range where labels are abbreviated, so the
        // plain number is the expected text.
        EXPECT_EQ(fixture->LabelAt("Canvas/Win/Ads/Multiply/Amount").Text(),
                  std::to_string(100 * multiplier));
        seen.push_back(multiplier);
    }
    for (const int m : {2, 4, 8}) EXPECT_NE(std::find(seen.begin(), seen.end(), m), seen.end()) << m;
    EXPECT_FLOAT_EQ(plainGroup->Alpha(), 1.0f);  // revealed 1.2 s after opening, faded in 0.3 s
    EXPECT_TRUE(plainGroup->Interactable());

    fixture->ButtonAt("Canvas/Win/Ads/Multiply").Click();
    // Read after the click, when the needle has stopped, so this is the amount that has to be
    // paid.
    const int multiplied = panel->RewardedEarnedCurrency();
    const float stoppedAt = needle.LocalEulerDegrees().z;
    World().StepSeconds(1.0);
    EXPECT_FLOAT_EQ(needle.LocalEulerDegrees().z, stoppedAt);  // the swing was killed
    EXPECT_TRUE(World().Events("coin_launched").empty());      // still counting up
    // By 2.2 s after the click the count is over and the earned label shows the multiplied reward.
    World().StepSeconds(1.2);
    EXPECT_EQ(fixture->LabelAt("Canvas/Win/Earned").Text(), std::to_string(multiplied));
    // Gives the coins, launched after the count, time for their longest flight.
    World().StepSeconds(3.0);
    EXPECT_EQ(GameData::Currency(), multiplied);
    EXPECT_EQ(fixture->SumOf("coin_landed"), multiplied);
}

// The burst lasts 2 s from opening. If the second call at 1.0 s restarted it, the camera would
// stay on until 3.0 s; at 2.1 s it must be off. Once a burst has ended, a new call starts another.
TEST_F(WinPanelTest, ConfettiIgnoresASecondWinDuringItsBurst) {
    Open({.adsAvailable = false, .earnedInitialPrice = 10, .confettiDelay = 2.0f});
    ConfettiController& confetti = *ConfettiController::Instance();
    engine::SceneObject& cam = fixture->Find("Confetti/Cam");
    EXPECT_TRUE(cam.IsActiveSelf());
    World().StepSeconds(1.0);
    confetti.PlayConfetti();  // must not push the switch-off later
    World().StepSeconds(1.1);
    EXPECT_FALSE(cam.IsActiveSelf());
    EXPECT_FALSE(confetti.IsPlaying());
    confetti.PlayConfetti();
    EXPECT_TRUE(cam.IsActiveSelf());
}

TEST(CurrencyCreditTest, HoldsTheStoredCurrencyAtThe32BitLimits) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        int currency, amount, expected;
    };
    // A sum that leaves the int range stops at the limit: kMax - 5 plus 10 gives kMax, and kMin +
    // 5 minus 10 gives kMin. Plain int addition would overflow there, which is undefined in C++.
    const Case cases[] = {
        {0, 37, 37}, {100, -30, 70}, {kMax - 5, 10, kMax}, {kMin + 5, -10, kMin}, {kMax, 0, kMax}};
    for (const Case& c : cases)
        EXPECT_EQ(CurrencyElement::AddClamped(c.currency, c.amount), c.expected)
            << c.currency << " + " << c.amount;
}

// Today's store was written only at pause and quit: a kill after a won level lost it.
TEST_F(WinPanelTest, APayoutIsSavedOnceAsItsLastCoinLandsAndTheNextLevelIsSavedAsItIsStored) {
    engine::Random::Seed(99);
    Open({.adsAvailable = false, .earnedInitialPrice = 37});
    int saves = 0;
    // Counts through a reference to a local, so the listener is removed before the test ends.
    const auto counting = engine::Prefs::Saved.Add([&saves] { ++saves; });
    fixture->ButtonAt("Canvas/Win/Normal/Collect").Click();
    std::size_t landed = 0;
    // Stops at the first save or the fifth landing. The landed count is refreshed after the step,
    // so a save made in the same frame as the last landing ends the loop with 5 landed and 1 save,
    // while an early save leaves a smaller number. The limit of 4 s stays ahead of the level
    // change.
    while (landed < 5u && saves == 0 && Now() < 4.0) {
        World().Step();
        landed = World().Events("coin_landed").size();
    }
    EXPECT_EQ(landed, 5u) << "saved before the last coin landed";
    EXPECT_EQ(saves, 1) << "one save per payout, not one per coin";
    EXPECT_EQ(saved_prefs::Int("Currency"), 37);
    // An empty optional means that the key has not been written at all, which differs from a
    // stored level of 1.
    EXPECT_EQ(saved_prefs::Int("Level"), std::nullopt) << "the level is not advanced yet";

    // The click came before any step, so the clock also gives the time since the launch, and 4.2
    // is just past the level change.
    World().StepSeconds(4.2 - Now());
    engine::Prefs::Saved.Remove(counting);
    EXPECT_EQ(GameData::Level(), 2);
    // One save for the payout and one for the level; the second leaves the saved currency as it
    // was.
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(saved_prefs::Int("Level"), 2);
    EXPECT_EQ(saved_prefs::Int("Currency"), 37);
}

TEST(LevelAdvanceTest, TheNextLevelFollowsTheOnePlayedAndIsSavedAtOnce) {
    struct Case {
        int stored;
        int next;
    };
    // The stored level counts as at least 1 before one is added, so 0 and -5 both lead to 2. The
    // largest int stays as it is instead of wrapping to a negative level.
    const Case cases[] = {{1, 2},
                          {6, 7},
                          {0, 2},
                          {-5, 2},
                          {std::numeric_limits<int>::min(), 2},
                          {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Created inside the loop so that each case starts with its own world.
        SpineTestWorld world;
        GameData::SetLevel(c.stored);
        LevelAdvance::NextLevel();  // no controller in this world: stored and saved only
        EXPECT_EQ(GameData::Level(), c.next);
        // Reads the saved value back, since the level in memory alone would not show that it was
        // written.
        EXPECT_EQ(saved_prefs::Int("Level"), c.next);
    }
}

}  // namespace
