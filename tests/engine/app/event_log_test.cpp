// The event log notices when its records do not reach the file, instead of dropping them quietly.
#include "engine/data/event_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::EventLog;

// The log is shared static state, so each test has to leave it closed and without a listener for
// the next one.
class EventLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        file = fs::temp_directory_path() / ("snowroll_event_log_" + std::to_string(getpid()) + ".jsonl");
    }
    void TearDown() override {
        // Closed before the file is removed, so the log no longer holds it open.
        EventLog::Close();
        EventLog::SetListener(nullptr);
        fs::remove(file);
    }
    fs::path file;
};

TEST_F(EventLogTest, AWritableFileGetsEveryRecordAndClosesClean) {
    ASSERT_TRUE(EventLog::Open(file));
    EventLog::Write("level_built", {{"level", 1}});
    EventLog::Write("app_quitting");
    EXPECT_FALSE(EventLog::Failure().has_value());
    // Close reports whether the records reached the file. Reading starts only afterwards, when
    // nothing can still be buffered.
    EXPECT_TRUE(EventLog::Close());
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\"event\":\"level_built\""), std::string::npos) << lines[0];
}

TEST_F(EventLogTest, BytesThatAreNotUtf8AreWrittenWithAStandInInsteadOfThrowing) {
    ASSERT_TRUE(EventLog::Open(file));
    // The bytes ff and fe cannot occur in valid UTF-8, and the JSON library's strict output throws
    // on them.
    EXPECT_NO_THROW(EventLog::Write("level_built", {{"name", std::string("Lava\xff\xfe")}}));
    EventLog::Write("app_quitting");
    EXPECT_TRUE(EventLog::Close());
    std::ifstream in(file);
    std::vector<nlohmann::json> records;
    // This parse does throw, so a damaged line would fail the test here.
    for (std::string line; std::getline(in, line);) records.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(records.size(), 2u) << "the bad record and the ones after it reach the file";
    const std::string name = records[0]["name"];
    // rfind with position 0 can match only at the start, so this asks whether the name begins with
    // "Lava".
    EXPECT_EQ(name.rfind("Lava", 0), 0u) << name;
    EXPECT_GT(name.size(), 4u) << "the bad bytes leave a visible stand-in";
}

TEST_F(EventLogTest, AFullDiskIsAFailureNamingTheFileAndTheCause) {
    // /dev/full is a Linux device that accepts being opened and fails writes as a full disk would.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this machine";
    std::vector<std::string> heard;
    EventLog::SetListener([&](const nlohmann::json& r) { heard.push_back(r["event"]); });
    ASSERT_TRUE(EventLog::Open("/dev/full"));  // opening succeeds; only writing shows the problem
    EventLog::Write("app_started");
    // Asked straight after the write and before Close, so a failure has to be noticed while the
    // run is still going.
    const auto failure = EventLog::Failure();
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find("/dev/full"), std::string::npos) << *failure;
    EXPECT_NE(failure->find("No space left"), std::string::npos) << *failure;
    EventLog::Write("app_quitting");
    // Records go to the listener even when the file cannot take them, including the one written
    // after the failure was known.
    EXPECT_EQ(heard, (std::vector<std::string>{"app_started", "app_quitting"}))
        << "the listener still hears all";
    // The first Close reports the failure and clears it, which is why the second one succeeds.
    EXPECT_FALSE(EventLog::Close());
    EXPECT_TRUE(EventLog::Close()) << "a run without a log of its own does not inherit the failure";

    // A new log starts without the old one's failure.
    ASSERT_TRUE(EventLog::Open(file));
    EventLog::Write("app_started");
    EXPECT_FALSE(EventLog::Failure().has_value());
    EXPECT_TRUE(EventLog::Close());
}

}  // namespace
