// The upgrade pop-up and its three buttons on a small inline scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/random.h"
#include "engine/ui/button.h"
#include "game/core/game_data.h"
#include "game/flow/saved_prefs.h"
#include "game/screens/durability_upgrade_behaviour.h"
#include "game/screens/growth_upgrade_behaviour.h"
#include "game/screens/income_upgrade_behaviour.h"
#include "game/screens/upgrade_pop_up.h"
#include "shop_fixture.h"

namespace {

using shop_test::IsShown;

// Builds the pop-up beside its controllers in a fresh world and gives the tests short readers for
// what each button shows. A test calls Build first, because root and popUp are null until then.
class UpgradePopUpTest : public ::testing::Test {
protected:
    // The ads flag chooses the layout that can offer a free upgrade, maxLevel caps all three
    // upgrades, and default prices start at 50, 60 and 70.
    void Build(bool ads, int maxLevel, const shop_test::Prices& prices = {}) {
        shop_test::RegisterTypes();
        nlohmann::json scene = {
            {"objects", {shop_test::Controllers(ads, maxLevel, prices), shop_test::UpgradePopUpObject()}}};
        // The objects come back in document order: the controllers are 0 and the pop-up is 1.
        root = world.Load(scene)[1];
        shop_test::InitializeData();
        popUp = root->Get<UpgradePopUp>();
        ASSERT_NE(popUp, nullptr);
    }
    // Gives null for an unknown id, and the helpers below dereference the result, so pass them
    // only ids present in the scene.
    engine::SceneObject* Find(const std::string& id) const { return root->FindDescendant(PathOf(id)); }
    // Turns a flat id into a path below the root. "growth" stays as it is, "growthAds" becomes
    // "growth/growthAds", and "growthArrow" becomes "growth/growthPointer/growthArrow".
    static std::string PathOf(const std::string& id) {
        for (const char* button : {"growth", "durability", "income"}) {
            const std::string b = button;
            if (id == b) return b;
            if (id.rfind(b, 0) == 0) {
                // The arrow sits one level deeper than the other parts, inside the pointer object,
                // so it needs its own path.
                if (id == b + "Arrow") return b + "/" + b + "Pointer/" + id;
                return b + "/" + id;
            }
        }
        // An id that starts with no button name is taken as a direct child of the root.
        return id;
    }
    UpgradeBase& Upgrade(const std::string& id) const { return *Find(id)->Get<UpgradeBase>(); }
    std::string LevelText(const std::string& id) const { return Upgrade(id).LevelText()->Text(); }
    std::string PriceText(const std::string& id) const { return Upgrade(id).PriceText()->Text(); }
    float Alpha(const std::string& id) const { return Upgrade(id).GetCanvasGroup()->Alpha(); }
    bool Interactable(const std::string& id) const { return Upgrade(id).GetCanvasGroup()->Interactable(); }
    // Reads the arrow, which is what moves; the pointer object around it is what gets shown and
    // hidden.
    float PointerY(const std::string& id) const {
        return Find(id + "Arrow")->Get<engine::UiRect>()->AnchoredPosition().y;
    }

    SpineTestWorld world;
    engine::SceneObject* root = nullptr;
    UpgradePopUp* popUp = nullptr;
};

// One row per upgrade: how to read its stored level and how many times its event was heard.
struct UpgradeCase {
    // The scene object's name, from which the fixture's helpers find the button and its parts.
    const char* id;
    // The name written in the upgrade_bought record, capitalised unlike the id.
    const char* logName;
    // Reads the level from GameData, not from the button, so a test sees what was stored and not
    // only what is shown.
    std::function<int()> storedLevel;
    // Points at an event shared by the whole program, so a listener added in a test must be
    // removed before its captured locals go away.
    engine::Event<>* event;
    int price;  // at level 1 with the default prices
};

// The prices repeat the fixture's defaults, so they hold only for a scene built without other
// prices.
std::vector<UpgradeCase> AllUpgrades() {
    return {{"growth", "Growth", [] { return GameData::SnowballGrowthRateUpgradeLevel(); },
             &GrowthUpgradeBehaviour::GrowthUpgradeOccured, 50},
            {"durability", "Durability", [] { return GameData::SnowballDurabilityUpgradeLevel(); },
             &DurabilityUpgradeBehaviour::DurabilityUpgradeOccured, 60},
            {"income", "Income", [] { return GameData::IncomeUpgradeLevel(); },
             &IncomeUpgradeBehaviour::IncomeUpgradeOccured, 70}};
}

TEST_F(UpgradePopUpTest, BuyingWithExactlyThePriceLeavesZeroRaisesTheEventAndRaisesThePrice) {
    Build(false, 30);
    for (const UpgradeCase& c : AllUpgrades()) {
        SCOPED_TRACE(c.id);
        world.Step();
        // Counts this upgrade's event alone; 1 after the click means it was raised once, not once
        // per button.
        int heard = 0;
        const auto handle = c.event->Add([&heard] { ++heard; });
        // Exactly the price, the smallest sum that buys, so an affordability test that asked for
        // more than the price would fail here.
        GameData::SetCurrency(c.price);
        popUp->Open();
        EXPECT_TRUE(Interactable(c.id));
        Upgrade(c.id).GetButton()->Click();
        EXPECT_EQ(GameData::Currency(), 0);
        EXPECT_EQ(c.storedLevel(), 2);
        EXPECT_EQ(heard, 1);
        EXPECT_EQ(LevelText(c.id), "Lv. 2");
        // The step of each price is half its start: level 2 costs 1.5 times as much.
        EXPECT_EQ(PriceText(c.id), std::to_string(c.price * 3 / 2));
        EXPECT_FLOAT_EQ(Alpha(c.id), UpgradeBase::kDimmedAlpha);  // 0 left: now unaffordable
        const auto logged = world.Events("upgrade_bought");
        ASSERT_FALSE(logged.empty());
        // The log keeps the records of earlier rounds, so only the last one belongs to this
        // purchase.
        EXPECT_EQ(logged.back()["upgrade"], c.logName);
        EXPECT_EQ(logged.back()["level"], 2);
        EXPECT_EQ(logged.back()["free"], false);
        // Removed within the round because the listener holds a reference to heard, which ends
        // with it.
        c.event->Remove(handle);
        // Closed so that the next round opens the pop-up afresh with its own currency.
        popUp->Close();
    }
}

TEST_F(UpgradePopUpTest, EachRefreshShowsTheLookTheLevelAndTheMoneyCallFor) {
    struct Case {
        const char* name;
        // Written straight to the store, so a row can reach any level without buying its way
        // there.
        int level;
        int currency;
        const char* levelText;
        const char* priceText;
        float alpha;
        bool interactable, pointer;
    };
    // Growth costs 50 at level 1 and 25 more per level: level 3 costs 50 + 2 * 25 = 100, and level
    // 499 costs 50 + 498 * 25 = 12500, shown as "12.5K". The last two rows have money to spare, so
    // only the level can lock the button.
    const Case cases[] = {
        {"affordable", 1, 50, "Lv. 1", "50", 1.0f, true, true},
        {"one short", 1, 49, "Lv. 1", "50", 0.6f, false, false},
        {"affordable higher level", 3, 1000, "Lv. 3", "100", 1.0f, true, true},
        {"a price in thousands", 499, 0, "Lv. 499", "12.5K", 0.6f, false, false},
        {"at the maximum", 1000, 100000000, "Max", "---", 0.6f, false, false},
        {"past the maximum", 1002, 100000000, "Max", "---", 0.6f, false, false},
    };
    // The high maximum lets level 499 still have a price, while 1000 and 1002 test the cap at and
    // beyond it.
    Build(false, 1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameData::SetSnowballGrowthRateUpgradeLevel(c.level);
        GameData::SetCurrency(c.currency);
        // Level and currency are set while the pop-up is closed, so what the row checks comes from
        // the refresh on opening.
        popUp->Open();
        EXPECT_EQ(LevelText("growth"), c.levelText);
        EXPECT_EQ(PriceText("growth"), c.priceText);
        EXPECT_FLOAT_EQ(Alpha("growth"), c.alpha);
        EXPECT_EQ(Interactable("growth"), c.interactable);
        // The pointer invites a click, so it shows in just those rows where the button can be
        // pressed.
        EXPECT_EQ(IsShown(Find("growthPointer")), c.pointer);
        EXPECT_TRUE(IsShown(Find("growthNormal")));
        // Without the ads layout an unaffordable button is dimmed but keeps its normal face.
        EXPECT_FALSE(IsShown(Find("growthAds")));
        popUp->Close();
    }
}

TEST_F(UpgradePopUpTest, TheLastLevelBoughtShowsMaxAndLocksTheButton) {
    Build(false, 5);
    // One below the maximum of 5, so a single purchase reaches it.
    GameData::SetSnowballDurabilityUpgradeLevel(4);
    GameData::SetCurrency(1000);
    popUp->Open();
    Upgrade("durability").GetButton()->Click();
    EXPECT_EQ(GameData::SnowballDurabilityUpgradeLevel(), 5);
    // Level 4 costs 60 + 3 * 30 = 150, which leaves 850.
    EXPECT_EQ(GameData::Currency(), 1000 - (60 + 30 * 3));
    EXPECT_EQ(LevelText("durability"), "Max");
    EXPECT_EQ(PriceText("durability"), "---");
    // 850 would cover another step, so it is the maximum and not the money that locks the button.
    EXPECT_FALSE(Interactable("durability"));
    EXPECT_FALSE(IsShown(Find("durabilityPointer")));
    // Even a direct click finds nothing more to sell.
    Upgrade("durability").OnUpgradeClick();
    EXPECT_EQ(GameData::SnowballDurabilityUpgradeLevel(), 5);
    EXPECT_EQ(GameData::Currency(), 850);
}

TEST_F(UpgradePopUpTest, WithoutTheAdsLayoutAClickShortOfMoneyDoesNothing) {
    Build(false, 30);
    // Less than the cheapest upgrade, which costs 50.
    GameData::SetCurrency(10);
    popUp->Open();
    int heard = 0;
    const auto handle = GrowthUpgradeBehaviour::GrowthUpgradeOccured.Add([&heard] { ++heard; });
    // Calls the handler directly, past the button that is locked for lack of money, to show that
    // the handler checks the money itself.
    Upgrade("growth").OnUpgradeClick();
    GrowthUpgradeBehaviour::GrowthUpgradeOccured.Remove(handle);
    EXPECT_EQ(GameData::Currency(), 10);
    EXPECT_EQ(GameData::SnowballGrowthRateUpgradeLevel(), 1);
    // Currency, level, event and log must all stay still; a refused click that raised the event
    // would announce an upgrade that never happened.
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(world.Events("upgrade_bought").empty());
}

TEST_F(UpgradePopUpTest, TheAdsLayoutOffersAFreeUpgradeOnlyOnceOneBecomesUnaffordable) {
    // Growth and durability cost 50 and 60 at first; income is far too dear to matter.
    shop_test::Prices prices;
    // Even unmaxed, income could not be bought with the 110 below; a step of 0 keeps its price the
    // same at each level.
    prices.income = 5000;
    prices.incomeStep = 0;
    Build(true, 30, prices);
    // A maxed upgrade has nothing to give, so being out of reach at 5000 must not turn it into an
    // offer.
    GameData::SetIncomeUpgradeLevel(30);  // maxed: never a candidate
    GameData::SetCurrency(110);
    popUp->Open();
    // 110 covers growth at 50 or durability at 60, so at opening no button that can still rise is
    // unaffordable.
    EXPECT_FALSE(popUp->RewardedButtonShow());
    for (const char* id : {"growth", "durability", "income"})
        EXPECT_FALSE(Upgrade(id).AdsAnimationEnabled()) << id;

    // 110 - 60 = 50: growth (50) stays affordable, durability now costs 90.
    Upgrade("durability").GetButton()->Click();
    EXPECT_EQ(GameData::Currency(), 50);
    // The purchase itself triggers the offer: the currency change refreshes the buttons while the
    // pop-up stays open.
    EXPECT_TRUE(popUp->RewardedButtonShow());
    EXPECT_TRUE(Upgrade("durability").AdsAnimationEnabled());
    EXPECT_FALSE(Upgrade("growth").AdsAnimationEnabled());
    EXPECT_TRUE(IsShown(Find("durabilityAds")));
    EXPECT_FALSE(IsShown(Find("durabilityNormal")));
    // The offer makes the button pressable at full alpha although 50 does not cover its price of
    // 90.
    EXPECT_TRUE(Interactable("durability"));
    EXPECT_FLOAT_EQ(Alpha("durability"), 1.0f);
    // The scale animation runs for as long as the offer stands, and must stop once it is taken.
    EXPECT_TRUE(Upgrade("durability").ScaleSequence().IsActive());

    // The free upgrade: the level and the event as for a purchase, the currency untouched.
    int heard = 0;
    const auto handle = DurabilityUpgradeBehaviour::DurabilityUpgradeOccured.Add([&heard] { ++heard; });
    // The same button and the same click as for a purchase; only the state of the button decides
    // whether money is taken.
    Upgrade("durability").GetButton()->Click();
    DurabilityUpgradeBehaviour::DurabilityUpgradeOccured.Remove(handle);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(GameData::SnowballDurabilityUpgradeLevel(), 3);
    EXPECT_EQ(GameData::Currency(), 50);
    EXPECT_FALSE(Upgrade("durability").AdsAnimationEnabled());
    EXPECT_FALSE(Upgrade("durability").ScaleSequence().IsActive());
    // With the offer used, level 3 costs 60 + 2 * 30 = 120 against 50, so the button falls back to
    // the plain unaffordable look.
    EXPECT_FALSE(Interactable("durability"));
    EXPECT_TRUE(IsShown(Find("durabilityNormal")));
    const auto logged = world.Events("upgrade_bought");
    // The first record is the paid purchase and the second the free one.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[1]["upgrade"], "Durability");
    EXPECT_EQ(logged[1]["level"], 3);
    EXPECT_EQ(logged[1]["free"], true);
    // Only one free upgrade per opening.
    GameData::SetCurrency(0);
    // At 0 growth is unaffordable too and would qualify, but this opening has already given its
    // free upgrade.
    EXPECT_FALSE(Upgrade("growth").AdsAnimationEnabled());
}

TEST_F(UpgradePopUpTest, ThePointerBouncesFromItsPositionAtCreationAndRestartsFromIt) {
    Build(false, 30);
    GameData::SetCurrency(1000);
    popUp->Open();  // the buttons are created here, with the arrow at y = 120
    // The position kept at creation is the base of every later bounce, so it must not be read
    // again from an arrow in motion.
    const float start = Upgrade("growth").InitialPointerAnchoredPos().y;
    EXPECT_FLOAT_EQ(start, 120.0f);
    const struct {
        double seconds;
        float y;
    } samples[] = {{0.25, 100.0f}, {0.25, 80.0f}, {0.25, 100.0f}, {0.25, 120.0f}};
    // The steps add up to 0.25, 0.5, 0.75 and 1 s: the arrow falls from 120 to 80 in half a second
    // and climbs back in the next.
    for (const auto& s : samples) {
        world.StepSeconds(s.seconds);
        EXPECT_NEAR(PointerY("growth"), s.y, 2.0f);  // within one frame of the curve
    }
    world.StepSeconds(0.2);
    // Moves the arrow clearly off its start, so that a restart from 120 can be told from one that
    // carries on.
    EXPECT_LT(PointerY("growth"), 115.0f);
    // Unaffordable: the bounce stops where it is; affordable again: it starts over from 120.
    GameData::SetCurrency(0);
    EXPECT_FALSE(IsShown(Find("growthPointer")));
    // Hiding the pointer is not enough; the tween has to end as well, or it would go on moving a
    // hidden arrow.
    EXPECT_FALSE(Upgrade("growth").PointerTweener().IsActive());
    GameData::SetCurrency(1000);
    // Checked with no frame in between: the restart itself puts the arrow back at 120 before the
    // tween first moves it.
    EXPECT_FLOAT_EQ(PointerY("growth"), 120.0f);
    EXPECT_TRUE(Upgrade("growth").PointerTweener().IsPlaying());
    world.StepSeconds(0.25);
    // A quarter second after the restart it stands where the first sample stood, so the whole
    // curve began again.
    EXPECT_NEAR(PointerY("growth"), 100.0f, 2.0f);
}

TEST_F(UpgradePopUpTest, EveryOpeningLeavesOneClickListenerPerButton) {
    Build(false, 30);
    GameData::SetCurrency(1000);
    popUp->Open();
    popUp->Close();
    popUp->Open();
    // Opens with no Close before it, so Open must not add a second set of listeners.
    popUp->Open();  // a level rebuilt while the pop-up shows opens it again
    for (const char* id : {"growth", "durability", "income"})
        EXPECT_EQ(Upgrade(id).GetButton()->OnClick.ListenerCount(), 1u) << id;
    // One listener serves the whole pop-up, not one per button.
    EXPECT_EQ(GameData::CurrencyChanged.ListenerCount(), 1u);
    Upgrade("growth").GetButton()->Click();
    EXPECT_EQ(GameData::SnowballGrowthRateUpgradeLevel(), 2);
    // A doubled listener would have bought twice: level 3, with 1000 - 50 - 75 = 875 left.
    EXPECT_EQ(GameData::Currency(), 950);
    popUp->Close();
    for (const char* id : {"growth", "durability", "income"})
        EXPECT_EQ(Upgrade(id).GetButton()->OnClick.ListenerCount(), 0u) << id;
    // A single Close undoes the two openings before it and leaves nothing listening to the shared
    // currency event.
    EXPECT_EQ(GameData::CurrencyChanged.ListenerCount(), 0u);
}

TEST_F(UpgradePopUpTest, TwoQuickPurchasesRestartTheLevelPunchFromScaleOne) {
    Build(false, 30);
    GameData::SetCurrency(1000);
    popUp->Open();
    engine::Transform& text = Upgrade("income").LevelText()->GetTransform();
    // Buys at 70, and the second click at 105, so 1000 covers both and neither click is refused.
    Upgrade("income").GetButton()->Click();
    float largest = 1.0f;
    for (int frame = 0; frame < 4; ++frame) {  // 0.067 s into the 0.1 s punch
        world.Step();
        // Keeps the peak, because the scale rises and falls within the punch and one late sample
        // could miss it.
        largest = std::max(largest, text.LocalScale().x);
    }
    EXPECT_GT(largest, 1.05f);
    // Clicked while the first punch still runs. If the new punch took the enlarged scale as its
    // rest, the text would stay bigger after each quick purchase.
    Upgrade("income").GetButton()->Click();
    EXPECT_FLOAT_EQ(text.LocalScale().x, 1.0f);
    world.StepSeconds(0.2);
    // 0.2 s outlasts the 0.1 s punch, so the text must be at rest again.
    EXPECT_NEAR(text.LocalScale().x, 1.0f, 1e-4f);
    EXPECT_EQ(GameData::IncomeUpgradeLevel(), 3);
}

// Maps a button id to the preference key of its level. An id other than the first two gives the
// income key, so a mistyped one is not caught here.
const char* StoredKey(const std::string& id) {
    if (id == "growth") return "SnowballGrowthRateUpgradeLevel";
    if (id == "durability") return "SnowballDurabilityUpgradeLevel";
    return "IncomeUpgradeLevel";
}

// Today's store was written only at pause and quit: a kill right after a purchase lost it.
TEST_F(UpgradePopUpTest, EveryPurchasePaidOrFreeIsSavedAtOnce) {
    Build(true, 30);
    for (const UpgradeCase& c : AllUpgrades()) {
        SCOPED_TRACE(c.id);
        // Seven over the price, so a paid purchase leaves exactly 7; a free one would leave the
        // price as well.
        GameData::SetCurrency(c.price + 7);
        popUp->Open();
        Upgrade(c.id).GetButton()->Click();
        // Read from the saved preferences right after the click, with no frame, pause or quit in
        // between that might have written them.
        EXPECT_EQ(saved_prefs::Int(StoredKey(c.id)), 2);
        EXPECT_EQ(saved_prefs::Int("Currency"), 7);
        popUp->Close();
    }
    // Nothing affordable: the ads layout offers one upgrade for free.
    GameData::SetCurrency(0);
    popUp->Open();
    // The test does not fix which of the three is offered; whichever it is, the rest follows from
    // that button.
    UpgradeBase* offered = nullptr;
    for (const char* id : {"growth", "durability", "income"})
        if (Upgrade(id).AdsAnimationEnabled()) offered = &Upgrade(id);
    ASSERT_NE(offered, nullptr);
    offered->GetButton()->Click();
    // The object's name is the button id, which leads to the right preference key.
    const std::string id = offered->Object().Name();
    // The loop above bought each upgrade once, to level 2, so the free one must save 3.
    EXPECT_EQ(saved_prefs::Int(StoredKey(id)), 3) << id;
    EXPECT_EQ(saved_prefs::Int("Currency"), 0);
}

// A stored -5 showed "Lv. -5" and 2147483647 overflowed in the ball's growth.
TEST_F(UpgradePopUpTest, AStoredLevelOutOfRangeShowsAndSellsAsTheNearestRealLevel) {
    struct Case {
        int stored;
        const char* shown;
        int afterClick;  // the stored level after a click with money enough
    };
    // A low maximum, so a stored 9 already lies past it.
    const int kMax = 5;
    const Case cases[] = {{-5, "Lv. 1", 2},
                          {0, "Lv. 1", 2},
                          {std::numeric_limits<int>::min(), "Lv. 1", 2},
                          {3, "Lv. 3", 4},
                          {kMax, "Max", kMax},
                          {9, "Max", 9},
                          {std::numeric_limits<int>::max(), "Max", std::numeric_limits<int>::max()}};
    // Built once for all rows; each row overwrites the stored level before it opens the pop-up.
    Build(false, kMax);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        GameData::SetSnowballGrowthRateUpgradeLevel(c.stored);
        // Far more than any price up to level 5, so a refused click can only come from the level.
        GameData::SetCurrency(100000);
        popUp->Open();
        EXPECT_EQ(LevelText("growth"), c.shown);
        // The button works with the clamped level: -5 counts as 1, and 9 as 5.
        EXPECT_EQ(Upgrade("growth").Level(), std::clamp(c.stored, 1, kMax));
        EXPECT_EQ(GameData::SnowballGrowthRateUpgradeLevel(), c.stored) << "showing it must not rewrite it";
        Upgrade("growth").GetButton()->Click();
        // A purchase stores the clamped level plus one, so -5 becomes 2 and not -4. At or past the
        // maximum nothing is sold and the stored value stays, so the largest int is never
        // incremented.
        EXPECT_EQ(GameData::SnowballGrowthRateUpgradeLevel(), c.afterClick);
        popUp->Close();
    }
}

}  // namespace
