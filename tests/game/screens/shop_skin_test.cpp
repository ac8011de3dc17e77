// The skin shop: first start, the open and rewarded buttons, the highlight animation,
// closing mid-purchase and selecting skins, on a small inline scene.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_module.h"
#include "engine/core/random.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/core/game_data.h"
#include "game/flow/saved_prefs.h"
#include "game/screens/skin_button_behaviour.h"
#include "game/screens/skin_pop_up.h"
#include "shop_fixture.h"

namespace {

using shop_test::IsShown;

// Each test calls Build, sets the stored skins and currency, then opens the shop and drives it by
// clicks and steps of the virtual clock. Results are read from three sides: what the scene shows,
// what GameData holds, and what was announced through the selection event and the event log.
class SkinShopTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The event is static and independent of any world, so one subscription covers every Build
        // of a test.
        selections =
            SkinButtonBehaviour::SkinButtonSelected.Add([this](int index) { selected.push_back(index); });
    }
    void TearDown() override {
        // Must be removed because the listener captures this fixture, which the static event
        // outlives. Doing it first also keeps anything raised while the world is torn down from
        // reaching it.
        SkinButtonBehaviour::SkinButtonSelected.Remove(selections);
        world.reset();
    }

    // A fresh world (and store) with a closed shop of `skinCount` skins.
    void Build(int skinCount, bool ads = false) {
        // Destroys the old world before the new one is made; the assignment below alone would
        // construct the new world while the old one still existed.
        world.reset();
        world = std::make_unique<SpineTestWorld>();
        engine::Random::Seed(7);
        shop_test::RegisterTypes();
        nlohmann::json scene = {
            {"objects", {shop_test::Controllers(ads, 30), shop_test::SkinPopUpObject(skinCount)}}};
        root = world->Load(scene)[1];
        shop_test::InitializeData();
        shop = root->Get<SkinPopUp>();
        ASSERT_NE(shop, nullptr);
        count = skinCount;
        // Drops what earlier worlds announced, so a test that builds several times counts from
        // zero in each.
        selected.clear();
    }
    SkinButtonBehaviour& Skin(int index) const {
        return *root->FindChild("skin" + std::to_string(index))->Get<SkinButtonBehaviour>();
    }
    engine::Button& ButtonOf(const char* id) const { return *root->FindChild(id)->Get<engine::Button>(); }
    std::vector<int> Focused() const {  // the skins whose highlight shows now
        std::vector<int> out;
        for (int i = 1; i <= count; ++i)
            if (IsShown(Skin(i).FocusContainer())) out.push_back(i);
        return out;
    }
    std::vector<int> Selected() const {  // the skins whose selected marker shows now
        std::vector<int> out;
        for (int i = 1; i <= count; ++i)
            if (IsShown(Skin(i).SelectedContainer())) out.push_back(i);
        return out;
    }
    // Writes straight into the stored list, with no payment and no selection. It needs the list
    // that InitializeData builds, and tests call it before Open so that the shop opens with these
    // skins.
    static void Unlock(const std::vector<int>& indexes) {
        for (int i : indexes) GameData::UnlockedItems().Add(i);
    }
    // Counts skin 1 as well, so one purchase after a first start gives 2.
    static int Unlocked() { return GameData::UnlockedItems().Count(); }

    std::unique_ptr<SpineTestWorld> world;
    engine::SceneObject* root = nullptr;
    SkinPopUp* shop = nullptr;
    // Upper bound for Focused and Selected; must match the number of skins in the scene.
    int count = 0;
    std::vector<int> selected;  // indexes heard through SkinButtonSelected
    engine::Event<int>::Handle selections = 0;
};

// The store is empty, so skin 1 has to be unlocked and selected without a purchase, and the other
// eight have to refuse taps.
TEST_F(SkinShopTest, FirstStartShowsSkinOneUnlockedAndSelectedAndThePriceOfTheSecond) {
    Build(9);
    shop->Open();
    EXPECT_TRUE(Skin(1).IsUnlocked());
    EXPECT_TRUE(IsShown(Skin(1).UnlockContainer()));
    EXPECT_FALSE(IsShown(Skin(1).LockContainer()));
    EXPECT_TRUE(Skin(1).GetButton()->Interactable());
    for (int i = 2; i <= 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(Skin(i).IsUnlocked());
        EXPECT_TRUE(IsShown(Skin(i).LockContainer()));
        EXPECT_FALSE(IsShown(Skin(i).UnlockContainer()));
        EXPECT_FALSE(Skin(i).GetButton()->Interactable());
    }
    EXPECT_EQ(Selected(), std::vector<int>{1});
    EXPECT_TRUE(Focused().empty());
    EXPECT_EQ(shop->PriceText()->Text(), "500");
    EXPECT_EQ(shop->CurrentSelectedIndex(), 1);
}

TEST_F(SkinShopTest, TheShopButtonsFollowTheLayoutTheLockedSkinsAndTheCurrency) {
    struct Case {
        const char* name;
        bool ads;
        std::vector<int> unlocked;  // besides skin 1
        int currency;
        bool openShown, openInteractable, rewardedShown;
        const char* price;
    };
    // The price counts stored entries beyond the first: {1, 2, 3} gives 500 + 2 * 250 = 1000, and
    // {1, 42} gives 750 although 42 has no button. With every skin unlocked both buttons hide, yet
    // the open button stays interactable, since that flag follows the money.
    const Case cases[] = {
        {"short of money", false, {}, 499, true, false, false, "500"},
        {"exactly the price", false, {}, 500, true, true, false, "500"},
        {"ads layout", true, {}, 0, true, false, true, "500"},
        {"every skin unlocked", true, {2, 3}, 100000, false, true, false, "1000"},
        // A stored index with no button is not one of the shop's skins.
        {"a stored index without a button", true, {42}, 750, true, true, true, "750"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so unlocked skins and currency do not carry over.
        Build(3, c.ads);
        Unlock(c.unlocked);
        GameData::SetCurrency(c.currency);
        shop->Open();
        EXPECT_EQ(IsShown(&ButtonOf("openButton").Object()), c.openShown);
        EXPECT_EQ(ButtonOf("openButton").Interactable(), c.openInteractable);
        EXPECT_EQ(IsShown(&ButtonOf("rewardedButton").Object()), c.rewardedShown);
        EXPECT_EQ(shop->PriceText()->Text(), c.price);
    }
}

// 250 is below the price of 500 and 250 + 300 = 550 is above it. No step or reopening comes
// between the click and the check, so the reward itself must refresh the open button.
TEST_F(SkinShopTest, TheRewardedButtonMakesTheOpenButtonUsableAtOnce) {
    Build(9, true);
    GameData::SetCurrency(250);
    shop->Open();
    EXPECT_FALSE(ButtonOf("openButton").Interactable());
    ButtonOf("rewardedButton").Click();  // the scene binds it to GetReward: +300
    EXPECT_EQ(GameData::Currency(), 550);
    EXPECT_TRUE(ButtonOf("openButton").Interactable());
}

// With a single locked skin there is nothing to draw between, so the highlight is skipped. No step
// runs in this test: payment, unlock, selection and the hidden buttons are all complete when Click
// returns.
TEST_F(SkinShopTest, TheLastLockedSkinOpensAtOnceAndBothShopButtonsGo) {
    Build(4, true);
    Unlock({2, 3});
    GameData::SetCurrency(1000);  // the price with three unlocked: 500 + 2 * 250
    shop->Open();
    ButtonOf("openButton").Click();
    EXPECT_FALSE(shop->IsOpenSkinAnimationPlaying());
    EXPECT_EQ(GameData::Currency(), 0);
    EXPECT_TRUE(Skin(4).IsUnlocked());
    EXPECT_TRUE(GameData::UnlockedItems().Contains(4));
    EXPECT_EQ(GameData::SelectedShopItemIndex(), 4);
    EXPECT_EQ(selected, std::vector<int>{4});
    EXPECT_EQ(Selected(), std::vector<int>{4});
    EXPECT_TRUE(Focused().empty());
    EXPECT_FALSE(IsShown(&ButtonOf("openButton").Object()));
    EXPECT_FALSE(IsShown(&ButtonOf("rewardedButton").Object()));
    const auto unlocked = world->Events("skin_unlocked");
    ASSERT_EQ(unlocked.size(), 1u);
    EXPECT_EQ(unlocked[0]["index"], 4);
}

// The jingle sounds with the unlock, once, and not for a click that buys nothing.
TEST_F(SkinShopTest, AnUnlockPlaysTheJingleInItsFrame) {
    Build(3);
    engine::RegisterAudioModule();
    // The shop's world reads a scratch assets folder: give it the game's jingle.
    std::ifstream jingle(std::string(SNOWROLL_ASSETS) + "/Sounds/Unlock.json");
    // Written before the click that buys, so the clip is in the folder when the unlock plays it.
    world->WriteAsset("Sounds/Unlock.json", nlohmann::json::parse(jingle));
    engine::Audio::Install(world->World(), engine::AudioOutput::Headless);
    GameData::SetCurrency(499);  // one short of the first price
    shop->Open();
    ButtonOf("openButton").Click();
    // Gives a sound asked for by the refused click a frame in which to be logged.
    world->Step();
    EXPECT_TRUE(world->Events("sound_played").empty());
    GameData::SetCurrency(500);
    ButtonOf("openButton").Click();
    // Two skins are still locked, so the highlight runs its 5.25 s first; 8 s leaves room for the
    // unlock and its sound.
    world->StepSeconds(8.0);
    const auto unlocked = world->Events("skin_unlocked");
    ASSERT_EQ(unlocked.size(), 1u);
    std::vector<nlohmann::json> jingles;
    for (const auto& r : world->Events("sound_played")) {
        // Other clips may be logged as well, so only the jingle is counted.
        if (r["clip"] == "Sounds/Unlock.json") jingles.push_back(r);
    }
    // Comes before the count is asserted, because a failed ASSERT leaves the test at once and
    // would skip it.
    engine::Audio::Shutdown();
    ASSERT_EQ(jingles.size(), 1u);
    // Equal frame numbers show that the sound is tied to the unlock at the end of the highlight,
    // not to the click.
    EXPECT_EQ(jingles[0]["frame"], unlocked[0]["frame"]);
}

TEST_F(SkinShopTest, TenHopsEachOnAnotherSkinOverFiveAndAQuarterSecondsUnlockTheLastOne) {
    Build(9);
    GameData::SetCurrency(800);
    shop->Open();
    ButtonOf("openButton").Click();
    EXPECT_TRUE(shop->IsOpenSkinAnimationPlaying());
    EXPECT_EQ(GameData::Currency(), 300);  // paid before the draw
    std::vector<int> hops;
    std::vector<double> hopTimes;
    const double start = world->World().GetClock().GameSeconds();
    // Adds a hop only when the highlighted skin changes. Two hops in a row on the same skin would
    // merge into one, and the count of ten below would then fail.
    auto record = [&] {
        const std::vector<int> now = Focused();
        ASSERT_LE(now.size(), 1u) << "one highlight at a time";
        if (!now.empty() && (hops.empty() || hops.back() != now.front())) {
            hops.push_back(now.front());
            hopTimes.push_back(world->World().GetClock().GameSeconds() - start);
        }
    };
    // The first highlight is already there when Click returns, so it is recorded before any step,
    // at time 0.
    record();
    // The limit of 10 game seconds ends the loop should the animation not stop by itself.
    while (shop->IsOpenSkinAnimationPlaying() && world->World().GetClock().GameSeconds() - start < 10.0) {
        EXPECT_EQ(shop->PriceText()->Text(), "500") << "the old price until the unlock";
        world->Step();
        // The step may have finished the animation, and the highlight is gone by then.
        if (shop->IsOpenSkinAnimationPlaying()) record();
    }
    const double total = world->World().GetClock().GameSeconds() - start;
    ASSERT_EQ(hops.size(), 10u);
    for (std::size_t i = 0; i < hops.size(); ++i) {
        // Skin 1 is unlocked from the start, so a hop on a locked skin has an index of at least 2.
        EXPECT_GE(hops[i], 2) << "hop " << i << " rests on a locked skin";
        if (i > 0) {
            EXPECT_NE(hops[i], hops[i - 1]) << "hop " << i;
        }
    }
    // Rests of 0.30, 0.35, ... 0.75 s: 5.25 s in all, each hop starting where the rests add up.
    double expected = 0.0;
    // Hop 0 is due at 0, hop 1 at 0.30, hop 2 at 0.65 and hop 9 at 4.50; its rest of 0.75 s brings
    // the total to 5.25 s.
    for (std::size_t i = 0; i < hopTimes.size(); ++i) {
        // The highlight can change only on a step, so one and a half steps, 0.025 s, are allowed.
        EXPECT_NEAR(hopTimes[i], expected, 1.5 / 60.0) << "hop " << i;
        expected += 0.3 + 0.05 * static_cast<double>(i);
    }
    EXPECT_NEAR(total, 5.25, 1.5 / 60.0);
    const int chosen = hops.back();
    EXPECT_TRUE(Skin(chosen).IsUnlocked());
    // The list keeps the order of unlocking: skin 1, then the one bought.
    EXPECT_EQ(GameData::UnlockedItems().CurrentList, (std::vector<int>{1, chosen}));
    EXPECT_EQ(GameData::SelectedShopItemIndex(), chosen);
    EXPECT_EQ(selected, std::vector<int>{chosen});
    EXPECT_EQ(Selected(), std::vector<int>{chosen});
    EXPECT_TRUE(Focused().empty());
    EXPECT_EQ(shop->PriceText()->Text(), "750");
    EXPECT_EQ(GameData::Currency(), 300);
}

TEST_F(SkinShopTest, ASecondClickDuringTheAnimationChargesNothing) {
    Build(9);
    // After the first payment 1500 remain, twice the next price of 750, so it is not lack of money
    // that stops the second attempt.
    GameData::SetCurrency(2000);
    shop->Open();
    ButtonOf("openButton").Click();
    world->StepSeconds(1.0);
    ButtonOf("openButton").Click();
    // The same attempt once more as a direct call, which does not depend on the button being
    // clickable.
    shop->OpenRandomSkin();
    EXPECT_EQ(GameData::Currency(), 1500);
    // Seven seconds in all, past the end at 5.25 s.
    world->StepSeconds(6.0);
    EXPECT_EQ(Unlocked(), 2);
    EXPECT_EQ(GameData::Currency(), 1500);
    EXPECT_EQ(world->Events("skin_unlocked").size(), 1u);
}

TEST_F(SkinShopTest, ClosingDuringTheAnimationStillUnlocksAndSelectsASkin) {
    Build(9);
    GameData::SetCurrency(500);
    shop->Open();
    ButtonOf("openButton").Click();
    world->StepSeconds(2.0);
    ButtonOf("closeButton").Click();  // no canvas controller here: the shop closes itself
    EXPECT_FALSE(shop->IsOpen());
    EXPECT_FALSE(shop->IsOpenSkinAnimationPlaying());
    ASSERT_EQ(Unlocked(), 2);
    // The subscript is a position in the stored list, not a skin number: position 0 holds skin 1,
    // position 1 the skin bought.
    const int chosen = GameData::UnlockedItems()[1];
    EXPECT_GE(chosen, 2);
    EXPECT_EQ(GameData::SelectedShopItemIndex(), chosen);
    EXPECT_EQ(selected, std::vector<int>{chosen});
    EXPECT_EQ(GameData::Currency(), 0);
    world->StepSeconds(6.0);  // the stopped routine unlocks nothing more
    EXPECT_EQ(Unlocked(), 2);
    // Reopening has to rebuild the display from the stored data, with no highlight left from the
    // stopped animation.
    shop->Open();
    EXPECT_TRUE(Focused().empty());
    EXPECT_EQ(Selected(), std::vector<int>{chosen});
    EXPECT_EQ(shop->CurrentSelectedIndex(), chosen);
}

TEST_F(SkinShopTest, QuittingOrTearingDownDuringTheAnimationKeepsThePurchaseWithoutFailing) {
    Build(9);
    GameData::SetCurrency(500);
    shop->Open();
    ButtonOf("openButton").Click();
    world->StepSeconds(1.0);
    world->World().SendAppQuitting();
    EXPECT_FALSE(shop->IsOpenSkinAnimationPlaying());
    EXPECT_EQ(Unlocked(), 2);
    EXPECT_EQ(GameData::Currency(), 0);
    // A second purchase cut short by the scene going away must not fail on the way out.
    Unlock({});
    // Two skins are unlocked now, so the second one costs 500 + 250 = 750.
    GameData::SetCurrency(750);
    ButtonOf("openButton").Click();
    world->StepSeconds(1.0);
    // Makes sure the scene really goes away in the middle of the animation; otherwise the next
    // line would prove nothing.
    ASSERT_TRUE(shop->IsOpenSkinAnimationPlaying());
    // TearDown resets the pointer again, which does nothing once it is empty.
    EXPECT_NO_THROW(world.reset());
}

TEST_F(SkinShopTest, WithNothingToSellOrTooLittleMoneyOpeningChargesNothing) {
    struct Case {
        const char* name;
        std::vector<int> unlocked;
        int currency;
    };
    // The first case has money to spare, 5000 against a price of 1000, so only the missing locked
    // skin can stop it; the second is one short of 500.
    const Case cases[] = {{"no locked skin left", {2, 3}, 5000}, {"less than the price", {}, 499}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(3);
        Unlock(c.unlocked);
        GameData::SetCurrency(c.currency);
        shop->Open();
        // A copy, so the comparison below is with the list as it was before the call.
        const std::vector<int> before = GameData::UnlockedItems().CurrentList;
        shop->OpenRandomSkin();  // a direct call, past the button's own guard
        // Longer than a full highlight, so a purchase that had started would be complete and
        // visible.
        world->StepSeconds(6.0);
        EXPECT_EQ(GameData::Currency(), c.currency);
        EXPECT_EQ(GameData::UnlockedItems().CurrentList, before);
        EXPECT_FALSE(shop->IsOpenSkinAnimationPlaying());
        EXPECT_TRUE(selected.empty());
    }
}

TEST_F(SkinShopTest, TappingAnUnlockedSkinSelectsItAndTappingItAgainKeepsIt) {
    Build(5);
    Unlock({3, 5});
    shop->Open();
    Skin(3).GetButton()->Click();
    EXPECT_EQ(Selected(), std::vector<int>{3});
    EXPECT_EQ(GameData::SelectedShopItemIndex(), 3);
    Skin(3).GetButton()->Click();
    EXPECT_EQ(Selected(), std::vector<int>{3});
    Skin(4).GetButton()->Click();  // locked: not clickable
    Skin(5).GetButton()->Click();
    EXPECT_EQ(Selected(), std::vector<int>{5});
    // Tapping the selected skin announces it again, hence the two 3s, while the tap on the locked
    // skin 4 leaves no entry. The event log has the same three.
    EXPECT_EQ(selected, (std::vector<int>{3, 3, 5}));
    const auto logged = world->Events("skin_selected");
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[2]["index"], 5);
}

TEST_F(SkinShopTest, SeveralOpeningsLeaveOneClickListenerPerSkin) {
    Build(3);
    // If each opening added a listener and closing left it there, the single tap further down
    // would be heard four times.
    for (int i = 0; i < 3; ++i) {
        shop->Open();
        shop->Close();
    }
    shop->Open();
    Skin(1).GetButton()->Click();
    EXPECT_EQ(selected, std::vector<int>{1});
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(Skin(i).GetButton()->OnClick.ListenerCount(), 1u) << i;
    EXPECT_EQ(SkinButtonBehaviour::SkinButtonSelected.ListenerCount(), 2u);  // the shop and this test
    // Closing must detach the shop from the static event, which leaves this test as the one
    // listener.
    shop->Close();
    EXPECT_EQ(SkinButtonBehaviour::SkinButtonSelected.ListenerCount(), 1u);
}

// Backgrounding the app during the highlight saved the price paid and no skin: a kill then
// lost the purchase. The whole purchase is stored and saved before the highlight starts.
TEST_F(SkinShopTest, APurchaseIsChargedUnlockedSelectedAndSavedBeforeTheHighlight) {
    Build(9);
    GameData::SetCurrency(800);
    shop->Open();
    ButtonOf("openButton").Click();
    ASSERT_TRUE(shop->IsOpenSkinAnimationPlaying());
    ASSERT_EQ(Unlocked(), 2) << "unlocked with the payment";
    const int bought = GameData::UnlockedItems()[1];
    EXPECT_GE(bought, 2);
    EXPECT_EQ(saved_prefs::Int("Currency"), 300);
    // Compared as exact text, so the field name and the order of the indexes are part of the
    // stored format this test fixes.
    EXPECT_EQ(saved_prefs::String("UnlockedShopItems"),
              "{\"CurrentList\":[1," + std::to_string(bought) + "]}");
    EXPECT_EQ(saved_prefs::Int("SelectedShopItemIndex"), bought);
    // The highlight only shows it: the skin stays locked on screen until the last hop.
    EXPECT_FALSE(Skin(bought).IsUnlocked());
    // The selected index is already stored, but the event waits for the end of the highlight, when
    // the skin is shown as unlocked.
    EXPECT_TRUE(selected.empty());
    std::vector<int> hops;
    // The clock has not been stepped since Build, so its absolute time serves as the limit here.
    while (shop->IsOpenSkinAnimationPlaying() && world->World().GetClock().GameSeconds() < 10.0) {
        const std::vector<int> now = Focused();
        if (!now.empty() && (hops.empty() || hops.back() != now.front())) hops.push_back(now.front());
        world->Step();
    }
    ASSERT_EQ(hops.size(), 10u);
    EXPECT_EQ(hops.back(), bought) << "the highlight ends on the skin bought";
    EXPECT_TRUE(Skin(bought).IsUnlocked());
    EXPECT_EQ(selected, std::vector<int>{bought});
    EXPECT_EQ(GameData::UnlockedItems().CurrentList, (std::vector<int>{1, bought}));
    EXPECT_EQ(GameData::Currency(), 300);
}

// Whatever ends the highlight early (closing, quitting), the skin shown is the one bought.
TEST_F(SkinShopTest, CuttingTheHighlightShortShowsTheSkinAlreadyBought) {
    // Both ways out must end alike: the skin stored at the click is shown, announced once and
    // logged once, with no second charge.
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "close");
        Build(9);
        GameData::SetCurrency(500);
        shop->Open();
        ButtonOf("openButton").Click();
        // Read right after the click, before any step, because the purchase is stored by then.
        const int bought = GameData::UnlockedItems()[1];
        world->StepSeconds(1.5);
        if (quit) {
            world->World().SendAppQuitting();
        } else {
            // The method that the scene binds to closeButton, called directly.
            shop->CloseElement();
        }
        EXPECT_FALSE(shop->IsOpenSkinAnimationPlaying());
        EXPECT_TRUE(Skin(bought).IsUnlocked());
        EXPECT_EQ(GameData::UnlockedItems().CurrentList, (std::vector<int>{1, bought}));
        EXPECT_EQ(selected, std::vector<int>{bought});
        EXPECT_EQ(GameData::Currency(), 0);
        EXPECT_EQ(world->Events("skin_unlocked").size(), 1u);
    }
}

TEST_F(SkinShopTest, TheRewardButtonHoldsTheCurrencyAtTheMaximumAndIsSaved) {
    struct Case {
        int currency;
        int expected;
    };
    const int kMax = std::numeric_limits<int>::max();
    // The reward is 300. From 100 below the maximum the plain sum would overflow an int, so the
    // result has to stop at the maximum; from -50 it is added as usual and gives 250.
    for (const Case& c : {Case{0, 300}, Case{kMax - 100, kMax}, Case{kMax, kMax}, Case{-50, 250}}) {
        SCOPED_TRACE(c.currency);
        Build(9, true);
        GameData::SetCurrency(c.currency);
        shop->Open();
        shop->GetReward();
        EXPECT_EQ(GameData::Currency(), c.expected);
        // The stored value is read with no step or closing in between, so GetReward has to save by
        // itself.
        EXPECT_EQ(saved_prefs::Int("Currency"), c.expected);
    }
}

}  // namespace
