// The engine's own settings (the window's place) live in the preference file beside the
// game's entries, and nothing the game does with its entries touches them.
#include <gtest/gtest.h>

#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_text.h"
#include "prefs_fixture.h"

using engine::Prefs;
using engine::PrefsText;
using namespace prefs_test;

namespace {

TEST_F(PrefsTest, AppSettingsSurviveAFlushAndStayApartFromTheGamesEntries) {
    Prefs::WriteInt("Level", 4);
    Prefs::WriteAppInt("window.width", 720);
    Prefs::WriteAppInt("window.x", -40);
    EXPECT_EQ(Prefs::Count(), 1u);
    EXPECT_FALSE(Prefs::Contains("window.width"));
    EXPECT_EQ(Prefs::ReadInt("window.width", 7), 7);  // the game's reads do not see them
    ASSERT_TRUE(Prefs::Flush());
    ASSERT_TRUE(Prefs::Open(m_file));
    EXPECT_EQ(Prefs::ReadAppInt("window.width"), 720);
    EXPECT_EQ(Prefs::ReadAppInt("window.x"), -40);
    EXPECT_EQ(Prefs::ReadAppInt("window.y"), std::nullopt);
    EXPECT_EQ(Prefs::ReadInt("Level"), 4);
}

TEST_F(PrefsTest, ErasingTheGamesDataKeepsTheWindowWhereItWas) {
    Prefs::WriteInt("Currency", 900);
    Prefs::WriteAppInt("window.height", 960);
    Prefs::EraseAll();  // the debug panel's reset of the player's data
    ASSERT_TRUE(Prefs::Flush());
    ASSERT_TRUE(Prefs::Open(m_file));
    EXPECT_EQ(Prefs::Count(), 0u);
    EXPECT_EQ(Prefs::ReadAppInt("window.height"), 960);
}

TEST(PrefsTextApp, AFileWithoutTheSectionReadsAsBeforeAndABadEntryIsNamed) {
    EXPECT_TRUE(PrefsText::Parse("{\"version\": 1, \"ints\": {\"Level\": 2}}").app.empty());
    EXPECT_EQ(PrefsText::Serialize({{"Level", 2}}).find("\"app\""), std::string::npos);
    const PrefsText::Parsed parsed =
        PrefsText::Parse("{\"version\": 1, \"app\": {\"window.x\": 12, \"window.y\": \"top\"}}");
    EXPECT_EQ(parsed.app, (std::map<std::string, int>{{"window.x", 12}}));
    ASSERT_EQ(parsed.problems.size(), 1u);
    EXPECT_TRUE(Contains(parsed.problems[0], "app.window.y: expected a whole number")) << parsed.problems[0];
}

}  // namespace
