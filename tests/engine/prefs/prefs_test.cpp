/*
 * Checks the preference store along its normal round trip: typed writes change memory, Flush puts
 * them in a JSON file, and Open replaces memory with what a file holds. The store is one static
 * object shared by the whole process, so the fixture opens an empty one in a new folder for each
 * of its tests and erases it afterwards. Failed saves are forced through a test seam, which is
 * cleared by setting it to nullopt. Two tests run without the fixture: one for the default path,
 * which depends on environment variables, and one for saving with no file set.
 */
#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <variant>

#include "prefs_fixture.h"

using engine::Prefs;
using namespace prefs_test;

namespace {

TEST_F(PrefsTest, ValuesSurviveAFlushAndReopen) {
    struct Case {
        std::string key;
        std::variant<int, float, std::string> value;
    };
    // The values are ones a text format can easily spoil. 0.1f has no exact binary form and must
    // be written with enough digits to come back equal, JSON has no literal for infinity, and the
    // last string needs escapes and holds a two-byte UTF-8 character. The empty string must come
    // back as empty, not as a missing key.
    const std::vector<Case> cases = {
        {"Currency", 1250},
        {"Negative", -7},
        {"Smallest", std::numeric_limits<int>::min()},
        {"Largest", std::numeric_limits<int>::max()},
        {"Volume", 0.1f},
        {"Tiny", 1e-30f},
        {"Infinite", std::numeric_limits<float>::infinity()},
        {"NegInfinite", -std::numeric_limits<float>::infinity()},
        {"UnlockedShopItems", std::string("{\"CurrentList\":[1,4,2]}")},
        {"Empty", std::string()},
        {"Awkward", std::string("line\nbreak \"quoted\" \\ caf\xc3\xa9")},
    };
    for (const auto& c : cases) {
        if (auto* i = std::get_if<int>(&c.value)) Prefs::WriteInt(c.key, *i);
        if (auto* f = std::get_if<float>(&c.value)) Prefs::WriteFloat(c.key, *f);
        if (auto* s = std::get_if<std::string>(&c.value)) Prefs::WriteString(c.key, *s);
    }
    // Kept out of the table because NaN never equals itself, so the equality check below would
    // fail. It is the extra entry in the count and is tested with isnan.
    Prefs::WriteFloat("NotANumber", std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(Prefs::Flush());
    // Clears memory, so the values read below can only have come from the file.
    Prefs::EraseAll();
    ASSERT_TRUE(Prefs::Open(m_file));

    EXPECT_EQ(Prefs::Count(), cases.size() + 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        if (auto* i = std::get_if<int>(&c.value)) {
            EXPECT_EQ(Prefs::ReadInt(c.key, 99), *i);
        } else if (auto* f = std::get_if<float>(&c.value)) {
            EXPECT_EQ(Prefs::ReadFloat(c.key, 99.0f), *f);
        } else {
            EXPECT_EQ(Prefs::ReadString(c.key, "fallback"), std::get<std::string>(c.value));
        }
    }
    EXPECT_TRUE(std::isnan(Prefs::ReadFloat("NotANumber", 1.0f)));
}

// Reads never convert: the int 3 is not widened to a float, and the string "7" is not parsed as a
// number.
TEST_F(PrefsTest, AKeyReadAsAnotherTypeGivesTheFallback) {
    Prefs::WriteInt("AnInt", 3);
    Prefs::WriteFloat("AFloat", 2.5f);
    Prefs::WriteString("AString", "7");
    struct Case {
        const char* key;
        int intRead;
        float floatRead;
        std::string stringRead;
    };
    // Each row expects the fallback in the columns of the other types; the missing key gets it in
    // all three.
    const Case cases[] = {
        {"AnInt", 3, -1.0f, "none"},
        {"AFloat", -1, 2.5f, "none"},
        {"AString", -1, -1.0f, "7"},
        {"Missing", -1, -1.0f, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Prefs::ReadInt(c.key, -1), c.intRead);
        EXPECT_EQ(Prefs::ReadFloat(c.key, -1.0f), c.floatRead);
        EXPECT_EQ(Prefs::ReadString(c.key, "none"), c.stringRead);
    }
}

TEST_F(PrefsTest, AKeyTakesTheTypeOfItsLastWriteAndKeepsItInTheFile) {
    Prefs::WriteInt("Sound", 1);
    // The second write replaces the int instead of adding a string beside it, so a key has one
    // type at a time.
    Prefs::WriteString("Sound", "on");
    EXPECT_EQ(Prefs::ReadInt("Sound", -1), -1);
    Prefs::WriteFloat("Whole", 2.0f);  // a whole float must come back as a float, not an int
    ASSERT_TRUE(Prefs::Flush());
    ASSERT_TRUE(Prefs::Open(m_file));
    EXPECT_EQ(Prefs::ReadString("Sound", "x"), "on");
    EXPECT_EQ(Prefs::ReadInt("Sound", -1), -1);
    EXPECT_EQ(Prefs::ReadFloat("Whole", -1.0f), 2.0f);
    EXPECT_EQ(Prefs::ReadInt("Whole", -1), -1);
}

TEST_F(PrefsTest, EraseAndEraseAllRemoveKeysOfEveryType) {
    Prefs::WriteInt("Level", 4);
    Prefs::WriteFloat("Speed", 1.5f);
    Prefs::WriteString("Name", "ball");
    Prefs::Erase("Speed");
    // Erasing a key that does not exist is allowed and changes nothing.
    Prefs::Erase("NeverWritten");
    EXPECT_TRUE(Prefs::Contains("Level"));
    EXPECT_FALSE(Prefs::Contains("Speed"));
    EXPECT_TRUE(Prefs::Contains("Name"));
    ASSERT_TRUE(Prefs::Flush());
    Prefs::EraseAll();
    EXPECT_FALSE(Prefs::Contains("Level"));
    EXPECT_EQ(Prefs::ReadInt("Level", 1), 1);
    // EraseAll changes memory only. Without this second Flush the reopened file would still hold
    // "Level" and "Name" from the first one.
    ASSERT_TRUE(Prefs::Flush());
    ASSERT_TRUE(Prefs::Open(m_file));
    EXPECT_EQ(Prefs::Count(), 0u);
}

TEST_F(PrefsTest, FileHasAVersionAndKeysInSortedOrder) {
    Prefs::WriteInt("Zebra", 1);
    Prefs::WriteInt("Apple", 2);
    Prefs::WriteInt("Mango", 3);
    ASSERT_TRUE(Prefs::Flush());
    const std::string text = ReadFile(m_file);
    const auto json = nlohmann::json::parse(text);
    EXPECT_EQ(json.at("version"), 1);
    EXPECT_EQ(json.at("ints").at("Mango"), 3);
    const auto apple = text.find("Apple"), mango = text.find("Mango"), zebra = text.find("Zebra");
    // Only zebra needs this check. npos is the largest size_t, so a missing Apple or Mango fails a
    // comparison below, while a missing Zebra would let the last one pass.
    ASSERT_NE(zebra, std::string::npos);
    EXPECT_LT(apple, mango);
    EXPECT_LT(mango, zebra);
    Prefs::WriteInt("Zebra", 1);  // same contents: a second save is byte-identical
    ASSERT_TRUE(Prefs::Flush());
    EXPECT_EQ(ReadFile(m_file), text);
}

TEST_F(PrefsTest, OpeningReplacesTheStoreAndAMissingFileGivesAnEmptyOne) {
    Prefs::WriteInt("Stale", 1);
    // A missing file in an existing folder is the normal first run, so Open returns true.
    EXPECT_TRUE(Prefs::Open(m_dir / "other.json"));
    EXPECT_FALSE(Prefs::Contains("Stale"));
    EXPECT_EQ(Prefs::Path(), m_dir / "other.json");
    EXPECT_FALSE(fs::exists(m_dir / "other.json"));  // opening writes nothing
}

TEST_F(PrefsTest, SavedIsRaisedOncePerSuccessfulFlushOnly) {
    int saved = 0;
    // The handler holds a reference to a local variable, so it must be removed before the test
    // ends; otherwise a Flush in a later test would write to a variable that is gone.
    const auto handle = Prefs::Saved.Add([&] { ++saved; });
    EXPECT_TRUE(Prefs::Flush());
    EXPECT_TRUE(Prefs::Flush());
    Prefs::FailSaveStepForTesting(Prefs::SaveStep::Rename);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Prefs::Flush());
    testing::internal::GetCapturedStderr();
    Prefs::Saved.Remove(handle);
    // Two successful saves raise it twice, even though nothing changed between them, and the
    // failed third one adds nothing.
    EXPECT_EQ(saved, 2);
}

TEST_F(PrefsTest, FlushStatsCountEveryFlushFailedOnesIncluded) {
    // The totals run on across tests in the same process, so only the difference from this point
    // is checked.
    const Prefs::FlushStats before = Prefs::Stats();
    EXPECT_TRUE(Prefs::Flush());
    Prefs::FailSaveStepForTesting(Prefs::SaveStep::WriteTemp);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Prefs::Flush());
    testing::internal::GetCapturedStderr();
    const Prefs::FlushStats after = Prefs::Stats();
    EXPECT_EQ(after.flushes - before.flushes, 2u);
    EXPECT_GT(after.seconds, before.seconds);  // a real save takes some time, however fast
}

TEST_F(PrefsTest, AnInterruptedSaveLeavesTheOldFileIntact) {
    // The steps up to the rename, where a failure must leave the old file in place. SyncFolder is
    // not listed because it comes after the rename, and the next test covers it.
    const Prefs::SaveStep steps[] = {Prefs::SaveStep::CreateTemp, Prefs::SaveStep::WriteTemp,
                                     Prefs::SaveStep::SyncTemp, Prefs::SaveStep::Rename};
    Prefs::WriteInt("Currency", 100);
    ASSERT_TRUE(Prefs::Flush());
    // The file holds Currency 100 here, and each failed save of 999 must leave exactly these
    // bytes.
    const std::string before = ReadFile(m_file);
    for (const auto step : steps) {
        SCOPED_TRACE(static_cast<int>(step));
        Prefs::WriteInt("Currency", 999);
        Prefs::FailSaveStepForTesting(step);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(Prefs::Flush());
        const std::string message = testing::internal::GetCapturedStderr();
        EXPECT_NE(message.find(m_file.string()), std::string::npos) << message;
        EXPECT_EQ(ReadFile(m_file), before);
        EXPECT_EQ(FilesIn(m_dir), std::vector<fs::path>{"prefs.json"}) << "a temporary file was left behind";
        EXPECT_EQ(Prefs::ReadInt("Currency", 0), 999);  // memory keeps the newer value
    }
    Prefs::FailSaveStepForTesting(std::nullopt);
    // Nothing is written again before this save: the 999 that stayed in memory through the
    // failures is what reaches the file.
    ASSERT_TRUE(Prefs::Flush());
    ASSERT_TRUE(Prefs::Open(m_file));
    EXPECT_EQ(Prefs::ReadInt("Currency", 0), 999);
}

// Here a false from Flush does not mean the old contents are still on disk. The rename is already
// done, so the file holds the new value and only the sync of its folder failed.
TEST_F(PrefsTest, AFailedFolderSyncIsReportedAfterTheNewFileIsInPlace) {
    Prefs::WriteInt("Level", 2);
    Prefs::FailSaveStepForTesting(Prefs::SaveStep::SyncFolder);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Prefs::Flush());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("syncing the folder"), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(ReadFile(m_file)).at("ints").at("Level"), 2);
}

TEST(PrefsDefaultPath, FollowsTheDataHomeAndCreatesTheFolder) {
    std::string pattern = (fs::temp_directory_path() / "prefs_home_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied at once because a later setenv or unsetenv may invalidate what getenv returned. After
    // this the old pointers are used only to tell whether a variable was set, so one that was set
    // but empty is restored as empty and not removed.
    const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    struct Case {
        const char* name;
        std::optional<std::string> xdg;
        fs::path expected;
    };
    // The data home is used only when it is an absolute path; unset, empty and relative values all
    // lead to .local/share under HOME.
    const Case cases[] = {
        {"data home set", (root / "data").string(), root / "data" / "snowroll" / "prefs.json"},
        {"data home unset", std::nullopt, root / "home" / ".local" / "share" / "snowroll" / "prefs.json"},
        {"data home empty", std::string(), root / "home" / ".local" / "share" / "snowroll" / "prefs.json"},
        {"data home relative", std::string("relative/dir"),
         root / "home" / ".local" / "share" / "snowroll" / "prefs.json"},
    };
    // Points HOME into the scratch folder, so the fallback rows do not create folders in the real
    // home.
    setenv("HOME", (root / "home").c_str(), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.xdg)
            setenv("XDG_DATA_HOME", c.xdg->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        const fs::path path = Prefs::DefaultPath();
        EXPECT_EQ(path, c.expected);
        // DefaultPath creates the missing folders itself, unlike Open, which refuses a given path
        // whose folder does not exist.
        EXPECT_TRUE(fs::is_directory(path.parent_path()));
    }
    if (oldXdg)
        setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
    fs::remove_all(root);
}

TEST(PrefsWithoutFile, FlushBeforeOpenFailsWithAMessage) {
    // An earlier test may have left a path set, so the empty path brings back the state of a store
    // with no file. It is called before the capture starts, so the text checked below comes from
    // Flush alone.
    Prefs::Open({});
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Prefs::Flush());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no preference file"), std::string::npos);
}

}  // namespace
