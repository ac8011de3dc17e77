/*
 * Edits real files in a scratch folder and checks when engine::FileWatcher reports them. Watch
 * records the present state of a list of files, and Poll compares the disk with what was last
 * seen, holding a change back until a later poll finds the file at rest. The tests therefore edit
 * after Watch and look for the file in the second Poll. Settling is counted in polls and not in
 * time, so no test has to sleep.
 */
#include "engine/data/file_watcher.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

class FileWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place with a unique suffix, so it needs the string's own
        // writable buffer.
        std::string pattern = (fs::temp_directory_path() / "file_watcher_XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
        folder = pattern;
    }
    void TearDown() override {
        // The error_code overload does not throw, so a failed cleanup cannot fail a test.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    fs::path Write(const std::string& name, const std::string& text) {
        const fs::path file = folder / name;
        // The temporary stream closes at the end of this statement, so the text has been written
        // out before a test polls.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        return file;
    }

    fs::path folder;
};

// One poll to see the change, one to see it rest.
TEST_F(FileWatcherTest, AChangeIsReportedOnceAfterItHasSettled) {
    const fs::path level = Write("level.json", "{}");
    const fs::path other = Write("other.json", "{}");
    engine::FileWatcher watcher;
    watcher.Watch({level, other});
    EXPECT_TRUE(watcher.Poll().empty());
    EXPECT_FALSE(watcher.AnyChanged());

    Write("level.json", R"({"objects": []})");
    // AnyChanged only looks: the change still takes its full two polls to be reported afterwards.
    EXPECT_TRUE(watcher.AnyChanged());
    EXPECT_TRUE(watcher.Poll().empty());  // may still be half written
    EXPECT_EQ(watcher.Poll(), std::vector<fs::path>{level});
    EXPECT_TRUE(watcher.Poll().empty());
    EXPECT_TRUE(watcher.Poll().empty());
    EXPECT_FALSE(watcher.AnyChanged());
}

TEST_F(FileWatcherTest, EveryKindOfChangeIsSeen) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> change;
    };
    const Case cases[] = {
        {"same size, newer time",
         [](const fs::path& f) {
             const auto time = fs::last_write_time(f);
             // The new text has the same 8 characters in length as the old one. The time is then
             // set a second ahead, because two quick writes can receive the same time stamp.
             std::ofstream(f, std::ios::binary | std::ios::trunc) << "{\"a\": 2}";
             fs::last_write_time(f, time + std::chrono::seconds(1));
         }},
        {"other size, same time",
         [](const fs::path& f) {
             const auto time = fs::last_write_time(f);
             std::ofstream(f, std::ios::binary | std::ios::trunc) << "{\"a\": 1, \"b\": 2}";
             // Writing moved the time, so it is put back and the size remains the only difference.
             fs::last_write_time(f, time);
         }},
        {"older time (a file copied back)",
         [](const fs::path& f) { fs::last_write_time(f, fs::last_write_time(f) - std::chrono::hours(1)); }},
        {"removed", [](const fs::path& f) { fs::remove(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same text, whatever the one before did to the file.
        const fs::path file = Write("level.json", "{\"a\": 1}");
        engine::FileWatcher watcher;
        watcher.Watch({file});
        c.change(file);
        watcher.Poll();
        EXPECT_EQ(watcher.Poll(), std::vector<fs::path>{file});
    }
}

TEST_F(FileWatcherTest, AMissingFileThatAppearsIsAChange) {
    // Only a path so far: Watch has to accept a file that does not exist and remember it as
    // absent.
    const fs::path file = folder / "later.json";
    engine::FileWatcher watcher;
    watcher.Watch({file});
    EXPECT_TRUE(watcher.Poll().empty());
    Write("later.json", "{}");
    watcher.Poll();
    EXPECT_EQ(watcher.Poll(), std::vector<fs::path>{file});
}

TEST_F(FileWatcherTest, AFileRewrittenOnEveryPollIsReportedOnceItRests) {
    const fs::path file = Write("level.json", "");
    engine::FileWatcher watcher;
    watcher.Watch({file});
    for (int i = 1; i <= 5; ++i) {
        // The length grows from 1 to 5, so each poll sees a new size even if the time stamps are
        // equal.
        Write("level.json", std::string(static_cast<std::size_t>(i), 'x'));  // a save still going on
        EXPECT_TRUE(watcher.Poll().empty()) << "poll " << i;
    }
    // The first poll with no write before it, so the whole series yields a single report.
    EXPECT_EQ(watcher.Poll().size(), 1u);
    EXPECT_TRUE(watcher.Poll().empty());
}

TEST_F(FileWatcherTest, WatchStampsTheFilesAsTheyAreNowAndDropsDuplicates) {
    const fs::path file = Write("level.json", "{}");
    engine::FileWatcher watcher;
    watcher.Watch({file});
    Write("level.json", "{\"edited\": true}");
    watcher.Watch({file, file});  // the build that follows reads the edit: nothing left to report
    EXPECT_EQ(watcher.Files(), std::vector<fs::path>{file});
    EXPECT_TRUE(watcher.Poll().empty());
    EXPECT_TRUE(watcher.Poll().empty());
}

}  // namespace
