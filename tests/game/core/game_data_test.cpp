/*
 * Exercises the player's saved progress and the scene's configuration through small worlds loaded
 * from inline JSON. Numbers and switches are written to and read from Prefs under their own keys,
 * while the list of unlocked skins is held in memory after Initialize and stored again on each
 * change. That split explains much of what is tested: erasing Prefs resets the numbers at once but
 * leaves the list standing. The later tests cover how the single instance is claimed, released and
 * replaced, and how GameConfig reads its fields or rejects a bad one.
 */
#include "game/core/game_data.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>

#include "game/core/game_config.h"
#include "game/flow/spine_test_world.h"

using engine::Prefs;

namespace {

class GameDataTest : public ::testing::Test {
protected:
    // Loads the component without calling Initialize, so that each test decides what is in Prefs
    // beforehand. A fatal failure here keeps the test body from running with a null pointer.
    void SetUp() override {
        world.Load(nlohmann::json::parse(R"({"objects": [
            {"name": "Data", "components": [{"type": "GameData"}]}]})"));
        data = GameData::Instance();
        ASSERT_NE(data, nullptr);
    }

    SpineTestWorld world;
    // Not owned: the component belongs to `world` and goes with it.
    GameData* data = nullptr;
};

TEST_F(GameDataTest, FirstRunReadsDefaultsWithoutWriting) {
    data->Initialize();
    EXPECT_EQ(GameData::Currency(), 0);
    EXPECT_EQ(GameData::Level(), 1);
    EXPECT_EQ(GameData::SelectedShopItemIndex(), 1);
    EXPECT_EQ(GameData::SnowballGrowthRateUpgradeLevel(), 1);
    EXPECT_EQ(GameData::SnowballDurabilityUpgradeLevel(), 1);
    EXPECT_EQ(GameData::IncomeUpgradeLevel(), 1);
    EXPECT_TRUE(GameData::Sound());
    EXPECT_TRUE(GameData::Music());
    EXPECT_TRUE(GameData::Haptic());
    EXPECT_FALSE(GameData::FirstLogin());
    EXPECT_FALSE(GameData::NoAdsEnabled());
    EXPECT_EQ(GameData::UnlockedItems().CurrentList, std::vector<int>{1});
    // Reading a default must not store it, so after all the reads above Prefs is still empty.
    EXPECT_EQ(Prefs::Count(), 0u);
}

TEST_F(GameDataTest, BooleansAreStoredAsOneAndZero) {
    struct Case {
        const char* key;
        void (*write)(bool);
        bool (*read)();
    };
    // Pairs each key with its setter and getter, so a setter that wrote under a neighbour's key
    // would be caught by the direct read from Prefs.
    const Case cases[] = {
        {"Sound", &GameData::SetSound, &GameData::Sound},
        {"Music", &GameData::SetMusic, &GameData::Music},
        {"Haptic", &GameData::SetHaptic, &GameData::Haptic},
        {"FirstLogin", &GameData::SetFirstLogin, &GameData::FirstLogin},
        {"NoAdsEnabled", &GameData::SetNoAdsEnabled, &GameData::NoAdsEnabled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        c.write(false);
        // The fallback of -1 tells a stored 0 from a key that was never written.
        EXPECT_EQ(Prefs::ReadInt(c.key, -1), 0);
        EXPECT_FALSE(c.read());
        c.write(true);
        EXPECT_EQ(Prefs::ReadInt(c.key, -1), 1);
        EXPECT_TRUE(c.read());
        // Only exactly 1 reads as true.
        Prefs::WriteInt(c.key, 2);
        EXPECT_FALSE(c.read());
        Prefs::WriteInt(c.key, -1);
        EXPECT_FALSE(c.read());
    }
}

TEST_F(GameDataTest, IntegersRoundTripUnderTheirOwnKeysWithoutClamping) {
    struct Case {
        const char* key;
        void (*write)(int);
        int (*read)();
    };
    const Case cases[] = {
        {"Currency", &GameData::SetCurrency, &GameData::Currency},
        {"Level", &GameData::SetLevel, &GameData::Level},
        {"SelectedShopItemIndex", &GameData::SetSelectedShopItemIndex, &GameData::SelectedShopItemIndex},
        {"SnowballGrowthRateUpgradeLevel", &GameData::SetSnowballGrowthRateUpgradeLevel,
         &GameData::SnowballGrowthRateUpgradeLevel},
        {"SnowballDurabilityUpgradeLevel", &GameData::SetSnowballDurabilityUpgradeLevel,
         &GameData::SnowballDurabilityUpgradeLevel},
        {"IncomeUpgradeLevel", &GameData::SetIncomeUpgradeLevel, &GameData::IncomeUpgradeLevel},
    };
    for (const Case& c : cases) {
        // Zero and a negative number are included because the setters store what they are given;
        // limits are not their concern.
        for (int value : {27, 0, -5}) {
            SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(value));
            c.write(value);
            // 12345 is none of the written values, so a missing key cannot pass as a match.
            EXPECT_EQ(Prefs::ReadInt(c.key, 12345), value);
            EXPECT_EQ(c.read(), value);
        }
    }
}

TEST_F(GameDataTest, EveryCurrencyWriteRaisesAfterTheValueIsStored) {
    std::vector<int> seen;
    // The handler reads the currency back instead of taking an argument; if the event were raised
    // before the value was stored, `seen` would hold the previous amounts.
    const auto handle = GameData::CurrencyChanged.Add([&] { seen.push_back(GameData::Currency()); });
    GameData::SetCurrency(10);
    GameData::SetCurrency(10);  // unchanged still raises
    GameData::SetCurrency(-3);
    // The handler captures a local by reference, so it is removed before that local goes out of
    // scope.
    GameData::CurrencyChanged.Remove(handle);
    EXPECT_EQ(seen, (std::vector<int>{10, 10, -3}));
    ASSERT_EQ(world.Events("currency_changed").size(), 3u);
    EXPECT_EQ(world.Events("currency_changed").back()["currency"], -3);
}

TEST_F(GameDataTest, SkinListIsStoredAtOnceOnEachChange) {
    data->Initialize();
    ObservableList<int>& items = GameData::UnlockedItems();
    EXPECT_FALSE(items.Remove(7));
    EXPECT_FALSE(Prefs::Contains("UnlockedShopItems"));  // a failed remove writes nothing
    items.Add(3);
    // The 1 comes from the default list that Initialize set up; the first change stores the whole
    // list, not just the new element.
    EXPECT_EQ(Prefs::ReadString("UnlockedShopItems"), R"({"CurrentList":[1,3]})");
    items.Remove(3);
    items.Add(4);
    items.Add(2);
    // Elements keep the order in which they were added, not a sorted one.
    EXPECT_EQ(Prefs::ReadString("UnlockedShopItems"), R"({"CurrentList":[1,4,2]})");
    EXPECT_FALSE(items.Remove(9));
    EXPECT_EQ(Prefs::ReadString("UnlockedShopItems"), R"({"CurrentList":[1,4,2]})");
}

TEST_F(GameDataTest, AStoredSkinListIsLoadedOnce) {
    // Written before Initialize, which is when the stored list is read.
    Prefs::WriteString("UnlockedShopItems", R"({"CurrentList":[1,4,2]})");
    data->Initialize();
    EXPECT_EQ(GameData::UnlockedItems().CurrentList, (std::vector<int>{1, 4, 2}));
    // The in-memory list is the authority from now on.
    Prefs::WriteString("UnlockedShopItems", R"({"CurrentList":[9]})");
    EXPECT_EQ(GameData::UnlockedItems().CurrentList, (std::vector<int>{1, 4, 2}));
}

// The player's saved file as it reaches the game: a damaged skin list gives back the skins
// it still names and never one more, and an out-of-range currency leaves the level alone.
TEST_F(GameDataTest, ASavedFileWithDamagedEntriesKeepsTheProgressItStillHolds) {
    struct Case {
        const char* name;
        std::string entries;  // the file's "ints" and "strings" members
        int currency;
        int level;
        std::vector<int> skins;
    };
    // 3000000000 is above 2147483647, so the currency stops at INT_MAX and the level beside it
    // survives. A list under a wrong name counts as absent and leaves the default skin 1. 2.0 is
    // taken as 2, while 2.5 is dropped. The cut-off [4,4,3 still yields its numbers, loses the
    // repeated 4 and gets the missing 1 at the front.
    const Case cases[] = {
        {"currency beyond the int range",
         R"("ints": {"Currency": 3000000000, "Level": 5}, "strings": {"UnlockedShopItems": "{\"CurrentList\":[1,4,2]}"})",
         INT_MAX,
         5,
         {1, 4, 2}},
        {"a digit in the list's name",
         R"("ints": {"Level": 3}, "strings": {"UnlockedShopItems": "{\"CurrentList2\":[4]}"})",
         0,
         3,
         {1}},
        {"a whole number written as a fraction",
         R"("ints": {"Level": 3}, "strings": {"UnlockedShopItems": "{\"CurrentList\":[1,4,2.0]}"})",
         0,
         3,
         {1, 4, 2}},
        {"a fraction",
         R"("ints": {"Level": 3}, "strings": {"UnlockedShopItems": "{\"CurrentList\":[1,4,2.5]}"})",
         0,
         3,
         {1, 4}},
        {"skin 1 missing from a damaged list",
         R"("ints": {"Level": 3}, "strings": {"UnlockedShopItems": "{\"CurrentList\":[4,4,3"})",
         0,
         3,
         {1, 4, 3}},
    };
    const std::filesystem::path file = Prefs::Path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(file, std::ios::trunc) << "{\"version\": 1, " << c.entries << "}";
        // Damaged entries may be reported on stderr; the text is captured and dropped to keep the
        // test output readable.
        testing::internal::CaptureStderr();
        Prefs::Open(file);
        // The same component is initialized again for each case and must rebuild its list from the
        // file just opened, not keep the previous case's skins.
        data->Initialize();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(GameData::Currency(), c.currency);
        EXPECT_EQ(GameData::Level(), c.level);
        EXPECT_EQ(GameData::UnlockedItems().CurrentList, c.skins);
        // Clears whatever else lies in the folder after the load, so the next case starts with its
        // own file alone.
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
            if (entry.path() != file) std::filesystem::remove(entry.path());
    }
}

TEST_F(GameDataTest, CreditsAndDebitsStopAtTheIntLimits) {
    struct Case {
        int start;
        int amount;
        int expected;
    };
    // INT_MAX - 5 plus 10 would pass the limit by 5 and stops at INT_MAX; the negative cases
    // mirror this. The second case shows that a debit may take the balance below zero.
    const Case cases[] = {
        {100, 50, 150},
        {100, -150, -50},
        {INT_MAX - 5, 10, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN + 5, -10, INT_MIN},
        {INT_MIN, INT_MIN, INT_MIN},
    };
    int raised = 0;
    const auto handle = GameData::CurrencyChanged.Add([&] { ++raised; });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.amount));
        GameData::SetCurrency(c.start);
        GameData::AddCurrency(c.amount);
        EXPECT_EQ(GameData::Currency(), c.expected);
        EXPECT_EQ(world.Events("currency_changed").back()["currency"], c.expected);
    }
    GameData::CurrencyChanged.Remove(handle);
    // Each case raises twice, once for the set and once for the add, even when the balance is
    // already at its limit and does not move.
    EXPECT_EQ(raised, 2 * static_cast<int>(std::size(cases)));
}

TEST_F(GameDataTest, EraseAllResetsScalarsWhileTheListKeepsItsElements) {
    data->Initialize();
    GameData::SetCurrency(50);
    GameData::SetLevel(7);
    GameData::UnlockedItems().Add(5);
    Prefs::EraseAll();
    EXPECT_EQ(GameData::Currency(), 0);
    EXPECT_EQ(GameData::Level(), 1);
    EXPECT_FALSE(Prefs::Contains("UnlockedShopItems"));
    // The list in memory still holds 1 and 5 after the erase, so the next change writes them back
    // together with the 6.
    GameData::UnlockedItems().Add(6);
    EXPECT_EQ(Prefs::ReadString("UnlockedShopItems"), R"({"CurrentList":[1,5,6]})");
}

TEST_F(GameDataTest, SettingAWholeListStoresItAndTheLiveListTakesItsElements) {
    data->Initialize();
    ObservableList<int> replacement{2, 8};
    GameData::SetUnlockedItems(replacement);
    EXPECT_EQ(Prefs::ReadString("UnlockedShopItems"), R"({"CurrentList":[2,8]})");
    // The live list takes over the new elements, and the Add that follows shows that it is still
    // tied to storage.
    EXPECT_EQ(GameData::UnlockedItems().CurrentList, (std::vector<int>{2, 8}));
    GameData::UnlockedItems().Add(1);
    EXPECT_EQ(Prefs::ReadString("UnlockedShopItems"), R"({"CurrentList":[2,8,1]})");
}

TEST_F(GameDataTest, TheSkinListBeforeInitializeIsAProgrammingError) {
    // SetUp leaves out Initialize, so there is no list yet; the call throws instead of handing out
    // an empty one that could be stored over the player's skins.
    EXPECT_THROW(GameData::UnlockedItems(), std::logic_error);
}

TEST(GameDataRegistration, ASecondInstanceRemovesItselfAndTheFirstStays) {
    SpineTestWorld world;
    auto roots = world.Load(nlohmann::json::parse(R"({"objects": [
        {"name": "First", "components": [{"type": "GameData"}]},
        {"name": "Second", "components": [{"type": "GameConfig"}, {"type": "GameData"}]}]})"));
    ASSERT_NE(GameData::Instance(), nullptr);
    EXPECT_EQ(&GameData::Instance()->Object(), roots[0]);
    // The duplicate is looked for after a step, once the world has had a frame to take it out.
    world.Step();
    EXPECT_EQ(roots[1]->Get<GameData>(), nullptr);    // the duplicate component is gone
    EXPECT_NE(roots[1]->Get<GameConfig>(), nullptr);  // its object and siblings stay
    EXPECT_EQ(&GameData::Instance()->Object(), roots[0]);
}

TEST(GameDataRegistration, ADestroyedInstanceCountsAsAbsentAndMayBeReplaced) {
    SpineTestWorld world;
    auto roots = world.Load(nlohmann::json::parse(R"({"objects": [
        {"name": "First", "components": [{"type": "GameData"}]}]})"));
    // Destroy marks the object, and Instance already answers null before the step that follows. A
    // later scene can then claim the place without meeting the old instance.
    world.World().Destroy(*roots[0]);
    EXPECT_EQ(GameData::Instance(), nullptr);  // marked counts as gone already
    world.Step();
    EXPECT_EQ(GameData::Instance(), nullptr);
    auto later = world.Load(nlohmann::json::parse(R"({"objects": [
        {"name": "Later", "components": [{"type": "GameData"}]}]})"));
    ASSERT_NE(GameData::Instance(), nullptr);
    EXPECT_EQ(&GameData::Instance()->Object(), later[0]);
}

}  // namespace

namespace {

TEST(GameConfigScene, SwitchesAndLimitsAreReadFromTheScene) {
    SpineTestWorld world;
    // The three limits differ from one another, so two fields read into each other's place would
    // show.
    world.Load(nlohmann::json::parse(R"({"objects": [{"name": "Config", "components": [{"type": "GameConfig",
        "_adsAvailable": true, "_internetCheckerAvailable": true,
        "_upgrade1MaxLevel": 30, "_upgrade2MaxLevel": 25, "_upgrade3MaxLevel": 20}]}]})"));
    const GameConfig* config = GameConfig::Instance();
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(config->AdsAvailable());
    EXPECT_TRUE(config->InternetCheckerAvailable());
    EXPECT_EQ(config->Upgrade1MaxLevel(), 30);
    EXPECT_EQ(config->Upgrade2MaxLevel(), 25);
    EXPECT_EQ(config->Upgrade3MaxLevel(), 20);
}

TEST(GameConfigScene, ABadValueNamesTheFileObjectAndField) {
    SpineTestWorld world;
    try {
        world.Load(nlohmann::json::parse(R"({"objects": [{"name": "Config", "components": [
            {"type": "GameConfig", "_upgrade1MaxLevel": "many"}]}]})"));
        // Reached only if the load did not throw. An exception of another type is not caught below
        // and fails the test as well.
        FAIL() << "loaded a bad value";
    } catch (const engine::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("Test.json: /Config: GameConfig._upgrade1MaxLevel"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
