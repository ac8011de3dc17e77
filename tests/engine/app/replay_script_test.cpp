#include "engine/app/replay_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/data_error.h"

namespace engine {
namespace {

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
    EXPECT_EQ(e[0].finger, 0);
    EXPECT_EQ(e[1].kind, ReplayScript::Kind::Move);
    EXPECT_FLOAT_EQ(e[1].windowPixels.x, 300.5f);
    EXPECT_EQ(e[1].finger, 1);
    EXPECT_EQ(e[2].kind, ReplayScript::Kind::Up);
}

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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ReplayScript::Parse(good + c.text + "\n", "rec.jsonl");
            ADD_FAILURE() << "no error for a bad line";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(ReplayScriptTest, NegativeTimeOnTheFirstLineFails) {
    EXPECT_THROW(ReplayScript::Parse("{\"t\": -1, \"type\": \"down\", \"x\": 1, \"y\": 1}", "a.jsonl"),
                 DataError);
}

TEST(ReplayScriptTest, LoadReadsAFileAndNamesAMissingOne) {
    const auto path = std::filesystem::temp_directory_path() / "snowroll_replay_test.jsonl";
    {
        std::ofstream out(path);
        out << "{\"t\": 0.25, \"type\": \"down\", \"x\": 10, \"y\": 20}\n";
    }
    const auto script = ReplayScript::Load(path);
    ASSERT_EQ(script.Events().size(), 1u);
    EXPECT_DOUBLE_EQ(script.Events()[0].seconds, 0.25);
    std::filesystem::remove(path);
    try {
        ReplayScript::Load(path);
        ADD_FAILURE() << "no error for a missing file";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("snowroll_replay_test.jsonl"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace engine
