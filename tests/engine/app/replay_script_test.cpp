/*
 * Feeds replay text, one JSON object per line, to the parser and checks the events that come out,
 * how TakeDue hands them over as time passes, and the DataError text for input that is refused.
 * The parsing tests work on strings in memory, where the second argument is just the name used in
 * messages. The loading tests write real files, links and a pipe to the temporary folder, because
 * there the kind of path matters too. Error tests match a part of the message, so the wording
 * around it may change.
 */
#include "engine/app/replay_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/data_error.h"

namespace engine {
namespace {

// Four lines give three events: the blank one is skipped, and the "\r\n" ending is accepted like
// "\n". Two events share t 0.6, so equal times are allowed and keep their file order.
TEST(ReplayScriptTest, ReadsEventsInFileOrder) {
    const auto script = ReplayScript::Parse(
        "{\"t\": 0.5, \"type\": \"down\", \"x\": 270, \"y\": 800}\n"
        "\n"
        "{\"t\": 0.6, \"type\": \"move\", \"x\": 300.5, \"y\": 790, \"finger\": 1}\r\n"
        "{\"t\": 0.6, \"type\": \"up\", \"x\": 300, \"y\": 790}\n",
        "in.jsonl");
    ASSERT_EQ(script.Events().size(), 3u);
    const auto& e = script.Events();
    EXPECT_EQ(e[0].kind, ReplayScript::Kind::Down);
    EXPECT_DOUBLE_EQ(e[0].seconds, 0.5);
    EXPECT_FLOAT_EQ(e[0].windowPixels.x, 270.0f);
    EXPECT_FLOAT_EQ(e[0].windowPixels.y, 800.0f);
    // The first line has no "finger", so this is the default.
    EXPECT_EQ(e[0].finger, 0);
    EXPECT_EQ(e[1].kind, ReplayScript::Kind::Move);
    EXPECT_FLOAT_EQ(e[1].windowPixels.x, 300.5f);
    EXPECT_EQ(e[1].finger, 1);
    EXPECT_EQ(e[2].kind, ReplayScript::Kind::Up);
}

// TakeDue changes the script, which is why it is not const here. Times are passed in rising order:
// 0.0 gives the event at t 0, 0.5 gives nothing, 1.0 gives both events at t 1, and 10.0 gives the
// one left from t 2.
TEST(ReplayScriptTest, TakeDueHandsOutEachEventOnceWhenItsTimeComes) {
    auto script = ReplayScript::Parse(
        "{\"t\": 0, \"type\": \"down\", \"x\": 1, \"y\": 1}\n"
        "{\"t\": 1, \"type\": \"move\", \"x\": 2, \"y\": 1}\n"
        "{\"t\": 1, \"type\": \"move\", \"x\": 3, \"y\": 1}\n"
        "{\"t\": 2, \"type\": \"up\", \"x\": 3, \"y\": 1}\n",
        "in.jsonl");
    EXPECT_EQ(script.TakeDue(0.0).size(), 1u);
    EXPECT_TRUE(script.TakeDue(0.5).empty());
    const auto atOne = script.TakeDue(1.0);
    ASSERT_EQ(atOne.size(), 2u);
    EXPECT_FLOAT_EQ(atOne[0].windowPixels.x, 2.0f);
    EXPECT_FLOAT_EQ(atOne[1].windowPixels.x, 3.0f);
    EXPECT_FALSE(script.IsFinished());
    // A frame that lands well past an event's time still delivers it, so a slow frame loses no
    // input.
    EXPECT_EQ(script.TakeDue(10.0).size(), 1u);
    EXPECT_TRUE(script.IsFinished());
    EXPECT_TRUE(script.TakeDue(20.0).empty());
}

struct BadLine {
    std::string text;
    std::string message;  // expected part of the error, after "rec.jsonl:"
};

TEST(ReplayScriptTest, BadLinesAreReportedWithFileAndLine) {
    const std::string good = "{\"t\": 1, \"type\": \"down\", \"x\": 1, \"y\": 1}\n";
    // Which keys and ranges are valid depends on "type": "x" belongs to "up" but is unknown for
    // "key_down", and 1.5 is a fine pixel but out of range for "stick".
    const std::vector<BadLine> cases = {
        {"{\"t\": 1, \"type\": \"down\", \"x\": 1", "rec.jsonl:2: not valid JSON"},
        {"[1, 2]", "rec.jsonl:2: expected an object"},
        {"{\"type\": \"down\", \"x\": 1, \"y\": 1}", "rec.jsonl:2: missing \"t\""},
        {"{\"t\": \"soon\", \"type\": \"down\", \"x\": 1, \"y\": 1}",
         "rec.jsonl:2: \"t\": expected a number"},
        {"{\"t\": 0.5, \"type\": \"down\", \"x\": 1, \"y\": 1}", "rec.jsonl:2: \"t\": 0.5 is earlier"},
        {"{\"t\": 2, \"type\": \"tap\", \"x\": 1, \"y\": 1}",
         "rec.jsonl:2: \"type\": expected \"down\", \"move\" or \"up\""},
        {"{\"t\": 2, \"x\": 1, \"y\": 1}", "rec.jsonl:2: missing \"type\""},
        {"{\"t\": 2, \"type\": \"up\", \"y\": 1}", "rec.jsonl:2: missing \"x\""},
        {"{\"t\": 2, \"type\": \"up\", \"x\": 1, \"y\": null}", "rec.jsonl:2: \"y\": expected a number"},
        {"{\"t\": 2, \"type\": \"up\", \"x\": 1, \"y\": 1, \"finger\": -1}",
         "rec.jsonl:2: \"finger\": expected"},
        // Beyond the float range a pixel would become an infinity.
        {"{\"t\": 2, \"type\": \"up\", \"x\": 1e300, \"y\": 1}", "rec.jsonl:2: \"x\": 1e+300 is beyond"},
        {"{\"t\": 2, \"type\": \"up\", \"x\": 1, \"y\": -3.5e38}", "rec.jsonl:2: \"y\": -3.5e+38 is beyond"},
        {"{\"t\": 2, \"type\": \"key_down\"}", "rec.jsonl:2: missing \"key\""},
        {"{\"t\": 2, \"type\": \"key_up\", \"key\": \"\"}", "rec.jsonl:2: \"key\": expected a key name"},
        {"{\"t\": 2, \"type\": \"key_up\", \"key\": 37}", "rec.jsonl:2: \"key\": expected a key name"},
        {"{\"t\": 2, \"type\": \"button_down\", \"button\": \"Z\"}",
         "rec.jsonl:2: \"button\": expected A, B"},
        {"{\"t\": 2, \"type\": \"button_up\"}", "rec.jsonl:2: missing \"button\""},
        {"{\"t\": 2, \"type\": \"stick\", \"x\": 1.5, \"y\": 0}", "rec.jsonl:2: \"x\": expected -1 to 1"},
        {"{\"t\": 2, \"type\": \"stick\", \"x\": 0}", "rec.jsonl:2: missing \"y\""},
        {"{\"t\": 2, \"type\": \"up\", \"x\": 1, \"y\": 1, \"fingr\": 0}",
         "rec.jsonl:2: \"fingr\": unknown key"},
        {"{\"t\": 2, \"type\": \"key_down\", \"key\": \"Left\", \"x\": 3}",
         "rec.jsonl:2: \"x\": unknown key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ReplayScript::Parse(good + c.text + "\n", "rec.jsonl");
            // Without this a bad line that parses would pass unnoticed. ADD_FAILURE does not leave
            // the test, so the remaining cases still run.
            ADD_FAILURE() << "no error for a bad line";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Keys and pad buttons share the KeyDown and KeyUp kinds and differ by name: button "Start"
// arrives as key "PadStart". A stick line's "x" and "y" go to `stick`, not to `windowPixels`.
TEST(ReplayScriptTest, ReadsKeyStrokesPadButtonsAndTheStick) {
    const auto script = ReplayScript::Parse(
        "{\"t\": 0.5, \"type\": \"key_down\", \"key\": \"Left\"}\n"
        "{\"t\": 1.0, \"type\": \"key_up\", \"key\": \"Left\"}\n"
        "{\"t\": 1.0, \"type\": \"button_down\", \"button\": \"Start\"}\n"
        "{\"t\": 1.5, \"type\": \"stick\", \"x\": -0.5, \"y\": 0.25}\n"
        "{\"t\": 2.0, \"type\": \"down\", \"x\": 1, \"y\": 2}\n",
        "keys.jsonl");
    const auto& e = script.Events();
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].kind, ReplayScript::Kind::KeyDown);
    EXPECT_EQ(e[0].key, "Left");
    EXPECT_FALSE(e[0].IsPointer());
    EXPECT_EQ(e[1].kind, ReplayScript::Kind::KeyUp);
    EXPECT_EQ(e[2].kind, ReplayScript::Kind::KeyDown);
    EXPECT_EQ(e[2].key, "PadStart");  // a pad's buttons are keys of their own
    EXPECT_EQ(e[3].kind, ReplayScript::Kind::Stick);
    // Exact comparison works because -0.5 and 0.25 have exact float values.
    EXPECT_EQ(e[3].stick, glm::vec2(-0.5f, 0.25f));
    EXPECT_TRUE(e[4].IsPointer());
}

// No earlier line exists to compare with, so the order check between lines is not enough to refuse
// this one.
TEST(ReplayScriptTest, NegativeTimeOnTheFirstLineFails) {
    EXPECT_THROW(ReplayScript::Parse("{\"t\": -1, \"type\": \"down\", \"x\": 1, \"y\": 1}", "a.jsonl"),
                 DataError);
}

TEST(ReplayScriptTest, LoadReadsAFileAndNamesAMissingOne) {
    const auto path = std::filesystem::temp_directory_path() / "snowroll_replay_test.jsonl";
    {
        // The inner scope closes the stream, so the text is on disk before Load reads it.
        std::ofstream out(path);
        out << "{\"t\": 0.25, \"type\": \"down\", \"x\": 10, \"y\": 20}\n";
    }
    const auto script = ReplayScript::Load(path);
    ASSERT_EQ(script.Events().size(), 1u);
    EXPECT_DOUBLE_EQ(script.Events()[0].seconds, 0.25);
    // The same path is loaded again once the file is gone, so the error has to name it.
    std::filesystem::remove(path);
    try {
        ReplayScript::Load(path);
        ADD_FAILURE() << "no error for a missing file";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("snowroll_replay_test.jsonl"), std::string::npos) << e.what();
    }
}

TEST(ReplayScriptTest, DeeplyNestedValuesAreRefusedWithoutOverflowingTheStack) {
    // Showing such a value in the message once recursed per level and overflowed the stack.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    // The depth is tried inside a field and as the whole line. The second is an array, yet it must
    // be refused for its nesting and not with "expected an object" as "[1, 2]" is, so the depth
    // check has to come first.
    const std::string lines[] = {
        "{\"t\": " + deep + ", \"type\": \"down\", \"x\": 1, \"y\": 1}",
        deep,
    };
    for (const std::string& line : lines) {
        try {
            ReplayScript::Parse("{\"t\": 0, \"type\": \"down\", \"x\": 1, \"y\": 1}\n" + line, "deep.jsonl");
            ADD_FAILURE() << "no error for a deeply nested line";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find("deep.jsonl:2: nested deeper than 32 levels"),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST(ReplayScriptTest, BracketsInsideStringsDoNotCountAsNesting) {
    // More than the 32 levels allowed, so counting these would give the nesting error instead of
    // the one about "type".
    const std::string brackets(100, '[');
    const std::string quoted = "\\\"" + brackets;  // an escaped quote does not end the string
    try {
        ReplayScript::Parse("{\"t\": 0, \"type\": \"" + quoted + "\", \"x\": 1, \"y\": 1}", "s.jsonl");
        ADD_FAILURE() << "no error for an unknown type";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("s.jsonl:1: \"type\": expected"), std::string::npos) << e.what();
    }
}

// 3.4e38 lies just under the largest float, about 3.403e38; the bad lines above use -3.5e38, just
// beyond it.
TEST(ReplayScriptTest, PixelsUpToTheFloatRangeAreKept) {
    const auto script =
        ReplayScript::Parse("{\"t\": 0, \"type\": \"down\", \"x\": -3.4e38, \"y\": 3.4e38}", "a.jsonl");
    ASSERT_EQ(script.Events().size(), 1u);
    EXPECT_FLOAT_EQ(script.Events()[0].windowPixels.x, -3.4e38f);
    EXPECT_FLOAT_EQ(script.Events()[0].windowPixels.y, 3.4e38f);
}

// A temporary folder with one good replay file, removed with the fixture.
class ReplayFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("snowroll_replay_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left, since the folder name is the same
        // each time for a given test.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        good = folder / "good.jsonl";
        // The temporary stream closes at the end of this statement, so the file is complete when
        // the test body starts.
        std::ofstream(good) << "{\"t\": 0.25, \"type\": \"down\", \"x\": 10, \"y\": 20}\n";
    }
    // remove_all deletes links without following them, so a link back to this folder does no harm.
    void TearDown() override { std::filesystem::remove_all(folder); }

    // The message of the DataError that loading `path` throws; fails the test when none is thrown.
    static std::string LoadError(const std::filesystem::path& path) {
        try {
            ReplayScript::Load(path);
        } catch (const DataError& e) {
            return e.what();
        }
        // ADD_FAILURE rather than FAIL, which returns void and cannot be used in a function that
        // returns a string.
        ADD_FAILURE() << "no error loading " << path;
        return "";
    }

    std::filesystem::path folder;
    std::filesystem::path good;
};

TEST_F(ReplayFileTest, ALinkToAFileIsReadLikeTheFile) {
    const auto link = folder / "link.jsonl";
    std::filesystem::create_symlink(good, link);
    const auto script = ReplayScript::Load(link);
    ASSERT_EQ(script.Events().size(), 1u);
    EXPECT_FLOAT_EQ(script.Events()[0].windowPixels.y, 20.0f);
}

TEST_F(ReplayFileTest, AnythingButARegularFileIsRefusedNamingThePathAndWhatItIs) {
    const auto pipe = folder / "pipe.jsonl";
    // Nothing ever opens the other end, so Load has to look at the kind of file before opening it
    // in the usual blocking way.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto linkToFolder = folder / "to-folder";
    std::filesystem::create_symlink(folder, linkToFolder);
    struct Case {
        std::filesystem::path path;
        std::string kind;
    };
    // A folder read as empty and played nothing; a pipe with no writer would wait forever.
    const Case cases[] = {
        {folder, "a folder"},
        {linkToFolder, "a folder"},
        {pipe, "a pipe"},
        {"/dev/null", "a device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        const std::string message = LoadError(c.path);
        // rfind with position 0 matches at the very start or not at all. For the link, the message
        // must therefore begin with the link's own path, not its target's.
        EXPECT_EQ(message.rfind(c.path.string() + ": cannot read the replay file", 0), 0u) << message;
        EXPECT_NE(message.find(c.kind), std::string::npos) << message;
    }
}

TEST_F(ReplayFileTest, AFileThatCannotBeOpenedIsRefusedWithTheReason) {
    const std::string missing = LoadError(folder / "missing.jsonl");
    EXPECT_NE(missing.find("missing.jsonl: cannot read the replay file"), std::string::npos) << missing;
    // The expected text comes from strerror, so the test does not depend on the platform's
    // wording.
    EXPECT_NE(missing.find(std::strerror(ENOENT)), std::string::npos) << missing;
    // `good` is a file, so a path below it fails with ENOTDIR instead of ENOENT.
    const std::string notAFolder = LoadError(good / "inside.jsonl");
    EXPECT_NE(notAFolder.find(std::strerror(ENOTDIR)), std::string::npos) << notAFolder;
}

}  // namespace
}  // namespace engine
