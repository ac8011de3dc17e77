/*
 * Checks DebugPanel, a list of named actions and properties that are looked up by category and
 * name together. Actions run through Invoke, which then raises ActionInvoked, while properties are
 * read and written through the accessor functions stored in their entry. Tests hand in lambdas
 * that change local variables or append to a log, and compare those afterwards. Labels, the order
 * of entries and visibility events are covered as well.
 */
#include "engine/debugpanel/debug_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(DebugPanelTest, LabelsComeFromMemberNames) {
    // Underscores and case changes split words, and each word starts with a capital. In a run of
    // capitals the last one belongs to the next word, so HTTPServer gives HTTP and Server. Digits
    // form a word of their own, and a prefix like m_ is kept as M.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"CompleteSuccess", "Complete Success"},
        {"ClearStoredData", "Clear Stored Data"},
        {"Level", "Level"},
        {"CurrencyAmount", "Currency Amount"},
        {"_levelCount", "Level Count"},
        {"m_speed", "M Speed"},
        {"HTTPServer", "HTTP Server"},
        {"Look2Index", "Look 2 Index"},
        {"force_offline", "Force Offline"},
        {"", ""},
    };
    for (const auto& [name, label] : cases) EXPECT_EQ(DebugPanel::LabelFromName(name), label) << name;
}

TEST(DebugPanelTest, EntriesStayGroupedByCategoryInTheOrderAdded) {
    DebugPanel panel;
    panel.AddAction("Device", "ClearStoredData", [] {});
    panel.AddAction("GamePlay", "CompleteSuccess", [] {});
    // Added after a GamePlay entry but listed with the other Device entry: a new entry goes to the
    // end of its category, and categories keep the order of their first use.
    panel.AddInt(
        "Device", "Volume", [] { return 1; }, [](int) {});
    panel.AddAction("GamePlay", "CompleteFail", [] {});
    std::vector<std::string> order;
    for (const auto& e : panel.Entries()) order.push_back(e.category + "/" + e.name);
    EXPECT_EQ(order, (std::vector<std::string>{"Device/ClearStoredData", "Device/Volume",
                                               "GamePlay/CompleteSuccess", "GamePlay/CompleteFail"}));
    EXPECT_EQ(panel.Categories(), (std::vector<std::string>{"Device", "GamePlay"}));
    EXPECT_EQ(panel.Find("GamePlay", "CompleteFail")->label, "Complete Fail");
}

TEST(DebugPanelTest, AddingTheSameNameAgainReplacesTheEntry) {
    DebugPanel panel;
    int calls = 0;
    panel.AddAction("GamePlay", "Win", [&] { calls += 1; });
    panel.AddAction("GamePlay", "Win", [&] { calls += 10; });
    ASSERT_EQ(panel.Entries().size(), 1u);
    EXPECT_TRUE(panel.Invoke("GamePlay", "Win"));
    // The result 10 shows that only the second action ran; 11 would mean both had been kept.
    EXPECT_EQ(calls, 10);
}

TEST(DebugPanelTest, PropertiesReadAndWriteThroughTheirAccessors) {
    DebugPanel panel;
    int level = 3;
    float speed = 1.5f;
    bool offline = false;
    panel.AddInt(
        "GamePlay", "Level", [&] { return level; }, [&](int v) { level = v; });
    panel.AddFloat(
        "GamePlay", "Speed", [&] { return speed; }, [&](float v) { speed = v; });
    panel.AddBool(
        "Device", "ForceOffline", [&] { return offline; }, [&](bool v) { offline = v; });
    const auto* levelEntry = panel.Find("GamePlay", "Level");
    ASSERT_NE(levelEntry, nullptr);
    EXPECT_EQ(levelEntry->kind, DebugPanel::Kind::Int);
    // Reads 3 through the getter and writes 4 through the setter, so level itself changes and the
    // panel needs no copy of the value.
    levelEntry->setInt(levelEntry->getInt() + 1);
    EXPECT_EQ(level, 4);
    panel.Find("GamePlay", "Speed")->setFloat(2.0f);
    EXPECT_FLOAT_EQ(speed, 2.0f);
    panel.Find("Device", "ForceOffline")->setBool(true);
    EXPECT_TRUE(offline);
    EXPECT_FALSE(panel.Invoke("GamePlay", "Level")) << "a property is not an action";
}

TEST(DebugPanelTest, InvokeRunsTheActionAndReportsIt) {
    DebugPanel panel;
    std::vector<std::string> log;
    panel.AddAction("GamePlay", "CompleteSuccess", [&] { log.push_back("ran"); });
    panel.ActionInvoked.Add([&](const DebugPanel::Entry& e) { log.push_back("reported " + e.name); });
    EXPECT_TRUE(panel.Invoke("GamePlay", "CompleteSuccess"));
    // The action runs first and listeners hear of it afterwards.
    EXPECT_EQ(log, (std::vector<std::string>{"ran", "reported CompleteSuccess"}));
    EXPECT_FALSE(panel.Invoke("GamePlay", "Missing"));
    EXPECT_FALSE(panel.Invoke("Device", "CompleteSuccess")) << "the category is part of the key";
    // The two failed calls added nothing, so listeners are told only about actions that were found
    // and run.
    EXPECT_EQ(log.size(), 2u);
}

TEST(DebugPanelTest, AnActionMayRemoveItself) {
    DebugPanel panel;
    // Removing the entry destroys the stored function while it is running, unless Invoke holds its
    // own copy until the call has returned.
    panel.AddAction("GamePlay", "Once", [&] { panel.Remove("GamePlay", "Once"); });
    EXPECT_TRUE(panel.Invoke("GamePlay", "Once"));
    EXPECT_TRUE(panel.Entries().empty());
}

// A new panel starts hidden, so the first SetVisible(true) is a change and raises an event. The
// second changes nothing and stays silent, and Toggle then raises false.
TEST(DebugPanelTest, VisibilityChangesAreRaisedOnce) {
    DebugPanel panel;
    std::vector<bool> seen;
    panel.VisibilityChanged.Add([&](bool v) { seen.push_back(v); });
    panel.SetVisible(true);
    panel.SetVisible(true);
    panel.Toggle();
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    EXPECT_FALSE(panel.IsVisible());
}

}  // namespace
}  // namespace engine
