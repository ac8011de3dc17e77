/*
 * Checks a list that announces its changes and a wrapper that keeps such a list as JSON text in
 * the preference store. The wrapper reads its key when it is constructed and writes the whole list
 * back whenever the list announces a change. A stored text that is damaged is repaired on load
 * from the numbers still readable in it and the defaults, with a message on stderr. The wrapper
 * tests need a world alive first, since it supplies the store they read and write.
 */
#include "game/core/observable_list.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/prefs/prefs.h"
#include "game/core/observable_list_wrapper.h"
#include "game/flow/spine_test_world.h"

using engine::Prefs;

namespace {

TEST(ObservableList, MutationsAnnounceAChangeAndQueriesDoNot) {
    struct Case {
        const char* name;
        std::function<void(ObservableList<int>&)> op;
        std::vector<int> after;
        int changes;
    };
    // Insert accepts an index equal to the length, 3 here, and then appends. Removing an absent
    // value changes nothing, so it must stay as silent as the queries.
    const Case cases[] = {
        {"Add", [](auto& l) { l.Add(9); }, {1, 4, 2, 9}, 1},
        {"Set", [](auto& l) { l.Set(1, 7); }, {1, 7, 2}, 1},
        {"Insert", [](auto& l) { l.Insert(0, 5); }, {5, 1, 4, 2}, 1},
        {"Insert at end", [](auto& l) { l.Insert(3, 5); }, {1, 4, 2, 5}, 1},
        {"RemoveAt", [](auto& l) { l.RemoveAt(1); }, {1, 2}, 1},
        {"Remove present", [](auto& l) { EXPECT_TRUE(l.Remove(4)); }, {1, 2}, 1},
        {"Remove absent", [](auto& l) { EXPECT_FALSE(l.Remove(8)); }, {1, 4, 2}, 0},
        {"Clear", [](auto& l) { l.Clear(); }, {}, 1},
        {"SetList", [](auto& l) { l.SetList({3}); }, {3}, 1},
        {"queries",
         [](auto& l) {
             EXPECT_EQ(l.IndexOf(2), 2);
             EXPECT_EQ(l.IndexOf(8), -1);
             EXPECT_TRUE(l.Contains(4));
             EXPECT_EQ(l.Count(), 3);
             EXPECT_FALSE(l.IsReadOnly());
             EXPECT_EQ(l[1], 4);
             // The copy starts at slot 2, so 1, 4 and 2 land in slots 2, 3 and 4. 1 * 100 + 4 * 10
             // + 2 = 142 checks values and order in one number.
             int copy[5] = {};
             l.CopyTo(copy, 5, 2);
             EXPECT_EQ(copy[2] * 100 + copy[3] * 10 + copy[4], 142);
         },
         {1, 4, 2},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own list and counter, so the rows do not depend on each other's order.
        ObservableList<int> list{1, 4, 2};
        int changes = 0;
        list.SubscribeChanged([&] { ++changes; });
        c.op(list);
        EXPECT_EQ(list.CurrentList, c.after);
        EXPECT_EQ(changes, c.changes);
    }
}

TEST(ObservableList, OutOfRangeAccessThrowsWithoutAnnouncing) {
    ObservableList<int> list{1};
    int changes = 0;
    list.SubscribeChanged([&] { ++changes; });
    // With one element, index 1 is already past the end for Set and RemoveAt. Insert still allows
    // 1 as an append, so it takes 2 to make it throw.
    EXPECT_THROW(list.Set(1, 2), std::out_of_range);
    EXPECT_THROW(list.Insert(2, 2), std::out_of_range);
    EXPECT_THROW(list.RemoveAt(1), std::out_of_range);
    int small[1];
    // A one-slot target with a start index of 1 has no room left for the single element.
    EXPECT_THROW(list.CopyTo(small, 1, 1), std::out_of_range);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(list.CurrentList, std::vector<int>{1});
}

TEST(ObservableList, StoredFormHasOneMemberAndNoWhitespace) {
    // The text is compared character by character, because this exact form is what the wrapper
    // stores.
    EXPECT_EQ(ObservableList<int>{}.ToJson(), R"({"CurrentList":[]})");
    EXPECT_EQ((ObservableList<int>{1, 4, 2}.ToJson()), R"({"CurrentList":[1,4,2]})");
}

TEST(ObservableList, UnsubscribedListenersHearNothing) {
    ObservableList<int> list;
    int changes = 0;
    const auto handle = list.SubscribeChanged([&] { ++changes; });
    list.Add(1);
    EXPECT_TRUE(list.UnsubscribeChanged(handle));
    list.Add(2);
    EXPECT_EQ(changes, 1);
}

class WrapperTest : public ::testing::Test {
protected:
    SpineTestWorld world;  // gives an empty preference store
};

TEST_F(WrapperTest, ConstructionWritesNothingAndAdoptsTheDefault) {
    ObservableListWrapper<int> wrapper(ObservableList<int>{1}, "Key");
    EXPECT_FALSE(Prefs::Contains("Key"));
    EXPECT_EQ(wrapper.Value(), R"({"CurrentList":[1]})");
    // Get() hands out the live list, so this change reaches the wrapper's listener and causes the
    // first write to the key.
    wrapper.Get().Add(2);
    EXPECT_EQ(Prefs::ReadString("Key"), R"({"CurrentList":[1,2]})");
    EXPECT_EQ(wrapper.Value(), R"({"CurrentList":[1,2]})");
}

TEST_F(WrapperTest, ADiscardedWrapperStopsWriting) {
    ObservableList<int> list;
    {
        auto wrapper = std::make_unique<ObservableListWrapper<int>>(ObservableList<int>{1}, "Key");
        wrapper->Get().Add(2);
        // The copy outlives the wrapper and holds {1, 2}. If adding 3 to it still caused a write,
        // the store would show [1,2,3].
        list = wrapper->Get();
    }
    list.Add(3);  // a copy carries no listeners
    EXPECT_EQ(Prefs::ReadString("Key"), R"({"CurrentList":[1,2]})");
}

// A damaged stored text never costs the player a skin and never hands out one: the indexes
// still readable inside its "CurrentList" array are kept, skin 1 stays owned, nothing outside
// the array counts, and the text is left as it was until the next change.
TEST_F(WrapperTest, DamagedStoredTextsAreRepairedKeepingOnlyReadableSkins) {
    struct Case {
        const char* stored;
        std::vector<int> loaded;
    };
    // In a repair the missing default 1 goes in front, followed by the readable numbers in stored
    // order, each once: [4,0,-2,3] drops 0 and -2 and gives {1, 4, 3}, and [4,4,2,4] gives {1, 4,
    // 2}. Numbers inside nested arrays or objects are skipped. 2147483648 is one above the largest
    // 32-bit int, so it is dropped too.
    const Case cases[] = {
        {R"({"CurrentList":[1,4,2]})", {1, 4, 2}},
        {R"({"CurrentList":[4,2]})", {4, 2}},  // a valid list is taken as it is
        {R"({"CurrentList":[]})", {}},
        {R"({"CurrentList":[1,4,2)", {1, 4, 2}},  // cut off while writing
        {R"({"CurrentList":[4,2,)", {1, 4, 2}},
        {R"({"CurrentList":[4,2.)", {1, 4}},  // a number cut in half is no skin
        {R"({"CurrentList":[4,"x",2]})", {1, 4, 2}},
        {R"({"CurrentList":"4"})", {1}},
        {R"({"Items":[3,5]})", {1}},
        {R"({"CurrentList2":[4]})", {1}},  // the digit of a key is no skin
        {R"({"Other":{"CurrentList":[5]},"CurrentList":[3]})", {1, 3}},
        {R"({"CurrentList":[1,4,2.0]})", {1, 4, 2}},  // a whole number written as a fraction
        {R"({"CurrentList":[1,4,2.5]})", {1, 4}},
        {R"({"CurrentList":[4,0,-2,3]})", {1, 4, 3}},
        {R"({"CurrentList":[4,4,2,4]})", {1, 4, 2}},
        {R"({"CurrentList":[[5],{"a":6},3]})", {1, 3}},
        {R"({"CurrentList":[4]}trailing)", {1, 4}},
        {R"([3,3,5])", {1}},
        {R"({})", {1}},
        {"", {1}},
        {"not json at all", {1}},
        {R"({"CurrentList":[99999999999999999999,2147483648,6]})", {1, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Prefs::WriteString("Key", c.stored);
        // The capture has to start before the wrapper exists, because the repair message is
        // printed during construction.
        testing::internal::CaptureStderr();
        ObservableListWrapper<int> wrapper(ObservableList<int>{1}, "Key");
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(wrapper.Get().CurrentList, c.loaded);
        EXPECT_EQ(Prefs::ReadString("Key"), c.stored);
        // Only a text in the stored form loads without a word.
        ObservableList<int> asLoaded;
        asLoaded.CurrentList = c.loaded;
        // The two sides must agree in both directions. [1,4,2.0] loads as {1, 4, 2}, but that list
        // is written as [1,4,2], so the text differs and a message is required; [4,2] is already
        // in stored form and stays silent.
        EXPECT_EQ(message.empty(), asLoaded.ToJson() == c.stored) << message;
        // The first change replaces the damaged text with the repaired list plus the new item.
        wrapper.Get().Add(10);
        ObservableList<int> expected = asLoaded;
        expected.CurrentList.push_back(10);
        EXPECT_EQ(Prefs::ReadString("Key"), expected.ToJson());
    }
}

TEST_F(WrapperTest, ARepairKeepsEveryDefaultOnce) {
    Prefs::WriteString("Key", R"({"CurrentList":[3,2,"x"]})");
    testing::internal::CaptureStderr();
    ObservableListWrapper<int> wrapper(ObservableList<int>{1, 2, 1}, "Key");
    testing::internal::GetCapturedStderr();
    // Only defaults absent from the readable numbers go in front. The stored text yields 3 and 2,
    // so default 2 keeps its stored place, and 1 is added once although it is listed twice.
    EXPECT_EQ(wrapper.Get().CurrentList, (std::vector<int>{1, 3, 2}));
}

TEST_F(WrapperTest, ADeeplyNestedTextIsRepairedWithoutRecursing) {
    // The 4 comes before 200000 unclosed brackets. Code that called itself once per bracket could
    // exhaust the stack here; the repair must still return the 4.
    const std::string deep = R"({"CurrentList":[4,)" + std::string(200000, '[');
    Prefs::WriteString("Key", deep);
    testing::internal::CaptureStderr();
    ObservableListWrapper<int> wrapper(ObservableList<int>{1}, "Key");
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(wrapper.Get().CurrentList, (std::vector<int>{1, 4}));
    EXPECT_LT(message.size(), 400u) << "the message quotes only the front of the text";
}

TEST_F(WrapperTest, AKeyStoredAsANumberIsRepairedToo) {
    // The key exists but holds an int instead of text. The number is not taken as a skin: the
    // default alone is loaded, and the message must name the key.
    Prefs::WriteInt("Key", 4);
    testing::internal::CaptureStderr();
    ObservableListWrapper<int> wrapper(ObservableList<int>{1}, "Key");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("\"Key\""), std::string::npos);
    EXPECT_EQ(wrapper.Get().CurrentList, std::vector<int>{1});
}

}  // namespace
