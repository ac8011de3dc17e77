// A damaged preference file: bad entries are dropped or clamped one by one and the rest of the
// player's progress is loaded; only a file that holds no store at all is moved aside whole.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <map>
#include <nlohmann/json.hpp>
#include <variant>

#include "engine/prefs/prefs.h"
#include "prefs_fixture.h"

using engine::Prefs;
using namespace prefs_test;

namespace {

using Value = std::variant<int, float, std::string>;

// Every entry of the store, read through the typed reads (a wrong type would read as absent).
std::map<std::string, Value> Read(const std::map<std::string, Value>& expected) {
    // Looks up the keys of `expected` and no others, so an extra entry in the store goes unseen
    // here; the callers compare Prefs::Count() as well to catch one.
    std::map<std::string, Value> seen;
    for (const auto& [key, value] : expected) {
        // A missing key is left out of the result, so the map comparison fails on it instead of
        // showing a fallback value.
        if (!Prefs::Contains(key)) continue;
        // The fallbacks are values no table row expects, so an entry stored under another type
        // shows up as a mismatch.
        if (std::holds_alternative<int>(value)) seen[key] = Prefs::ReadInt(key, -424242);
        if (std::holds_alternative<float>(value)) seen[key] = Prefs::ReadFloat(key, -4242.0f);
        if (std::holds_alternative<std::string>(value)) seen[key] = Prefs::ReadString(key, "<absent>");
    }
    return seen;
}

// Wraps the sections in a valid version 1 object, so only the sections under test can be at fault:
// `"ints": {}` becomes `{"version": 1, "ints": {}}`.
std::string File(const std::string& sections) {
    return "{\"version\": 1, " + sections + "}";
}

TEST_F(PrefsTest, BadEntriesAreDroppedOrClampedAndTheRestIsKept) {
    // The raw string keeps its backslashes, which lets the text sit inside a JSON string. Parsing
    // removes them and gives {"CurrentList":[1,4,2]}, the value listed in `kept`.
    const std::string skins = R"({\"CurrentList\":[1,4,2]})";
    struct Case {
        const char* name;
        std::string text;
        std::map<std::string, Value> kept;  // the whole store after loading
        std::vector<std::string> named;     // each must be in the messages
    };
    // A number out of range is clamped to the nearest limit, so 3000000000 becomes 2147483647 and
    // 1e39 becomes FLT_MAX; an entry of the wrong type is dropped. 18446744073709551615 is 2^64 -
    // 1, which would turn into -1 if it were narrowed to a signed type. In the last row the two
    // entries for "A" are in different sections, and the one in "ints" wins.
    const std::vector<Case> cases = {
        {"currency beyond the int range",
         File(R"("ints": {"Currency": 3000000000, "Level": 5}, "strings": {"UnlockedShopItems": ")" + skins +
              "\"}"),
         {{"Currency", INT_MAX},
          {"Level", 5},
          {"UnlockedShopItems", std::string(R"({"CurrentList":[1,4,2]})")}},
         {"ints.Currency", "3000000000", "2147483647"}},
        {"largest 64-bit unsigned is clamped, not wrapped",
         File(R"("ints": {"Currency": 18446744073709551615, "Level": 5})"),
         {{"Currency", INT_MAX}, {"Level", 5}},
         {"ints.Currency", "2147483647"}},
        {"below the int range",
         File(R"("ints": {"Currency": -3000000000, "Level": 5})"),
         {{"Currency", INT_MIN}, {"Level", 5}},
         {"ints.Currency", "-2147483648"}},
        {"beyond 64 bits on both sides",
         File(R"("ints": {"Big": 99999999999999999999, "Small": -1e30, "Level": 5})"),
         {{"Big", INT_MAX}, {"Small", INT_MIN}, {"Level", 5}},
         {"ints.Big", "ints.Small"}},
        {"an int of the wrong type",
         File(R"("ints": {"Level": "three", "Currency": 40})"),
         {{"Currency", 40}},
         {"ints.Level", "\"three\""}},
        {"a fraction where an int is stored",
         File(R"("ints": {"Level": 2.5, "Currency": 40})"),
         {{"Currency", 40}},
         {"ints.Level", "2.5"}},
        {"a float of the wrong type and one beyond the float range",
         File(R"("ints": {"Level": 5}, "floats": {"Volume": "loud", "Far": 1e39, "Near": 0.5})"),
         {{"Level", 5}, {"Far", FLT_MAX}, {"Near", 0.5f}},
         {"floats.Volume", "floats.Far"}},
        {"a string of the wrong type",
         File(R"("ints": {"Level": 5}, "strings": {"Name": 7, "Other": "x"})"),
         {{"Level", 5}, {"Other", std::string("x")}},
         {"strings.Name"}},
        {"a section that is not an object",
         File(R"("ints": {"Level": 5}, "strings": ["a"])"),
         {{"Level", 5}},
         {"strings"}},
        {"a key listed twice keeps its first entry",
         File(R"("ints": {"A": 1, "Level": 5}, "strings": {"A": "x"})"),
         {{"A", 1}, {"Level", 5}},
         {"strings.A", "twice"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the copy left by the previous row; without this the check for exactly two files
        // would fail from the second row on.
        ClearFolder();
        WriteFile(m_file, c.text);
        // Written to memory only. The count below shows that Open drops it even when it returns
        // false.
        Prefs::WriteInt("Leftover", 1);

        testing::internal::CaptureStderr();
        // False here means that something in the file had to be repaired, not that the store is
        // unusable: the good entries are loaded and CanSave() stays true.
        EXPECT_FALSE(Prefs::Open(m_file));
        const std::string message = testing::internal::GetCapturedStderr();

        // Together these two checks prove the store holds exactly `kept`: the count rules out
        // extra entries, and Read compares keys, types and values.
        EXPECT_EQ(Prefs::Count(), c.kept.size());
        EXPECT_EQ(Read(c.kept), c.kept);
        for (const auto& part : c.named) EXPECT_TRUE(Contains(message, part)) << part << " in " << message;
        EXPECT_TRUE(Contains(message, m_file.string())) << message;

        // The original stays where it was until the next save, and a byte-identical copy is kept.
        EXPECT_EQ(ReadFile(m_file), c.text);
        // The names are sorted and "prefs.json" is a prefix of the copy's name, so the original is
        // at index 0 and the copy at index 1.
        const auto files = FilesIn(m_dir);
        ASSERT_EQ(files.size(), 2u);
        const std::string copy = files[1].string();
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(copy.rfind("prefs.json.broken-", 0), 0u) << copy;
        EXPECT_EQ(ReadFile(m_dir / copy), c.text);
        EXPECT_TRUE(Contains(message, (m_dir / copy).string())) << message;
        EXPECT_TRUE(Prefs::CanSave());

        // The next save writes the kept entries back; the file then reads cleanly.
        ASSERT_TRUE(Prefs::Flush());
        EXPECT_EQ(ReadFile(m_dir / copy), c.text);
        testing::internal::CaptureStderr();
        // The clamped values are now in range on disk and the dropped ones are gone, so a second
        // load has nothing to report.
        EXPECT_TRUE(Prefs::Open(m_file));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(Read(c.kept), c.kept);
        EXPECT_EQ(Prefs::Count(), c.kept.size());
    }
}

// What counts is the value, not how it is written: 5.0 and 1e3 have no fractional part and load as
// 5 and 1000, while the 2.5 in the table above is dropped.
TEST_F(PrefsTest, AWholeNumberWrittenWithAFractionPartIsAnInt) {
    WriteFile(m_file, File(R"("ints": {"Level": 5.0, "Currency": 1e3})"));
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Prefs::Open(m_file));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Prefs::ReadInt("Level", 0), 5);
    EXPECT_EQ(Prefs::ReadInt("Currency", 0), 1000);
    // Nothing was dropped or changed, so no copy is made.
    EXPECT_EQ(FilesIn(m_dir), std::vector<fs::path>{"prefs.json"});
}

TEST_F(PrefsTest, AFileThatHoldsNoStoreIsMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;  // part of the message
    };
    // 1e400 is too large for a double, so the whole file is refused and the good "Level" beside it
    // is lost too, unlike 1e39 above, which fits a double and is only clamped. The version
    // 18446744073709551615 must count as newer; read as a signed number it would be -1.
    const std::vector<Case> cases = {
        {"truncated", "{\"version\": 1, \"ints\": {\"Level\": 3", "parse"},
        {"empty", "", "parse"},
        {"not an object", "[1, 2]", "expected a JSON object"},
        {"no version", "{\"ints\": {}}", "version"},
        {"newer version", "{\"version\": 7}", "newer"},
        {"newer version beyond 64 bits signed", "{\"version\": 18446744073709551615}", "newer"},
        {"a number no double holds", File(R"("floats": {"Far": 1e400}, "ints": {"Level": 3})"), "1e400"},
        {"nested far too deep", File(R"("ints": {"Level": )" + std::string(100000, '[')), "nested deeper"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearFolder();
        WriteFile(m_file, c.text);
        Prefs::WriteInt("Leftover", 1);

        testing::internal::CaptureStderr();
        EXPECT_FALSE(Prefs::Open(m_file));
        const std::string message = testing::internal::GetCapturedStderr();

        EXPECT_EQ(Prefs::Count(), 0u);
        // The file is renamed, not copied as it is for single bad entries, so its old name is free
        // for the next save.
        EXPECT_FALSE(fs::exists(m_file));
        const auto files = FilesIn(m_dir);
        ASSERT_EQ(files.size(), 1u);
        const std::string moved = files[0].string();
        EXPECT_EQ(moved.rfind("prefs.json.broken-", 0), 0u) << moved;
        EXPECT_EQ(ReadFile(m_dir / moved), c.text);
        EXPECT_TRUE(Contains(message, m_file.string())) << message;
        EXPECT_TRUE(Contains(message, (m_dir / moved).string())) << message;
        EXPECT_TRUE(Contains(message, c.reason)) << message;

        Prefs::WriteInt("Level", 5);  // the game carries on and saves over the old name
        EXPECT_TRUE(Prefs::Flush());
        EXPECT_TRUE(Prefs::Open(m_file));
        EXPECT_EQ(Prefs::ReadInt("Level", 0), 5);
    }
}

// The names of the kept files must differ even when they are made in quick succession, or a later
// one would replace an earlier one.
TEST_F(PrefsTest, TwoBrokenFilesInOneSecondAreBothKept) {
    testing::internal::CaptureStderr();
    WriteFile(m_file, "first");
    EXPECT_FALSE(Prefs::Open(m_file));
    WriteFile(m_file, File(R"("ints": {"Level": "second"})"));
    EXPECT_FALSE(Prefs::Open(m_file));
    // This overwrites the second text in place, since a file with a bad entry stays under its
    // name; from here on the second text exists only in its copy.
    WriteFile(m_file, File(R"("ints": {"Level": "third"})"));
    EXPECT_FALSE(Prefs::Open(m_file));
    testing::internal::GetCapturedStderr();
    std::vector<std::string> contents;
    // prefs.json still holds the third text and would put it in the list twice.
    for (const auto& name : FilesIn(m_dir))
        if (name != "prefs.json") contents.push_back(ReadFile(m_dir / name));
    // Sorted by content, so the check does not depend on how the kept files are named.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", File(R"("ints": {"Level": "second"})"),
                                                  File(R"("ints": {"Level": "third"})")}));
}

}  // namespace
