// What the store does with the path it is given: only a regular file (or a link to one) is
// read, written or moved; anything else, an unreadable file or a missing folder is left as it
// is and the run goes on without saving.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/prefs/prefs.h"
#include "prefs_fixture.h"

using engine::Prefs;
using namespace prefs_test;

namespace {

// Opens `file`, tries to save, and returns everything the store printed meanwhile.
std::string OpenAndTryToSave(const fs::path& file, bool& opened, bool& saved) {
    // One capture spans both calls, so a message from either Open or Flush is in the returned
    // text. The write between them gives the callers a value, 9, to look for in memory after the
    // refusal.
    testing::internal::CaptureStderr();
    opened = Prefs::Open(file);
    Prefs::WriteInt("Level", 9);
    saved = Prefs::Flush();
    return testing::internal::GetCapturedStderr();
}

// Each row puts something other than a regular file at the path, runs an open and a save against
// it, and then checks that the object, the folder listing and the in-memory store are as they
// should be. A plain blocking open of a pipe waits for the other end, so a store that tried one
// would hang here instead of failing.
TEST_F(PrefsTest, APathThatIsNoRegularFileIsNeverMovedOrWritten) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::function<bool(const fs::path&)> unchanged;
        const char* kind;  // part of the message
    };
    // symlink_status does not follow links, so this holds only while the pipe itself is at the
    // path. The row with a link to a pipe uses is_fifo(p), which does follow them.
    const auto stillFifo = [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); };
    const std::vector<Case> cases = {
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, stillFifo, "a pipe"},
        {"a folder",
         [](const fs::path& p) {
             // The folder takes the preference file's own name, and the file inside it would
             // reveal a folder that was emptied or made anew.
             fs::create_directories(p);
             WriteFile(p / "inside", "keep me");
         },
         [](const fs::path& p) { return fs::is_directory(p) && ReadFile(p / "inside") == "keep me"; },
         "a folder"},
        // A link stands in for the device: were it moved or replaced, only the link would go.
        {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
         [](const fs::path& p) { return fs::is_symlink(p) && fs::read_symlink(p) == "/dev/null"; },
         "a device"},
        {"a link to a pipe",
         [](const fs::path& p) {
             // The pipe sits beside the link as prefs.json-pipe, so it is part of the listing
             // taken before the open.
             ASSERT_EQ(mkfifo((p.string() + "-pipe").c_str(), 0644), 0);
             fs::create_symlink(p.string() + "-pipe", p);
         },
         [](const fs::path& p) { return fs::is_symlink(p) && fs::is_fifo(p); }, "a pipe"},
        {"a link to nothing", [](const fs::path& p) { fs::create_symlink(p.string() + "-gone", p); },
         [](const fs::path& p) { return fs::is_symlink(p) && !fs::exists(p); }, "link to nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearFolder();
        c.make(m_file);
        // Taken after `make`, so it includes whatever the row set up; a leftover temporary file or
        // a copy set aside would make the later listing differ.
        const auto before = FilesIn(m_dir);

        // Both start as true, so the false expected below can only come from the store's calls.
        bool opened = true, saved = true;
        const std::string message = OpenAndTryToSave(m_file, opened, saved);

        EXPECT_FALSE(opened);
        EXPECT_FALSE(saved);
        EXPECT_FALSE(Prefs::CanSave());
        EXPECT_TRUE(c.unchanged(m_file));
        EXPECT_EQ(FilesIn(m_dir), before) << "something was moved, created or left behind";
        EXPECT_TRUE(Contains(message, m_file.string())) << message;
        EXPECT_TRUE(Contains(message, c.kind)) << message;
        EXPECT_TRUE(Contains(message, "nothing saved")) << message;
        EXPECT_EQ(Prefs::ReadInt("Level", 0), 9);  // the run goes on in memory
    }
    // Checked once after the table because a save that followed the link could have replaced the
    // device itself, which the row's own check of the link would not notice.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// The save must land on the link's target. Had it replaced the link, real.json would still say 4
// and prefs.json would be a regular file.
TEST_F(PrefsTest, ALinkToARegularFileIsReadAndSavedThroughAndStaysALink) {
    const fs::path real = m_dir / "real.json";
    WriteFile(real, R"({"version": 1, "ints": {"Level": 4}})");
    fs::create_symlink(real, m_file);
    ASSERT_TRUE(Prefs::Open(m_file));
    EXPECT_EQ(Prefs::ReadInt("Level", 0), 4);
    Prefs::WriteInt("Level", 6);
    ASSERT_TRUE(Prefs::Flush());
    EXPECT_TRUE(fs::is_symlink(m_file));
    EXPECT_EQ(nlohmann::json::parse(ReadFile(real)).at("ints").at("Level"), 6);
    // Also shows that saving through the link leaves no temporary file in the folder.
    EXPECT_EQ(FilesIn(m_dir), (std::vector<fs::path>{"prefs.json", "real.json"}));
}

// The kind of file has to be checked again at each save: Open saw nothing wrong with this path,
// and the pipe appears only after a successful Flush.
TEST_F(PrefsTest, SomethingPutInPlaceOfTheFileAfterOpeningIsNotReplaced) {
    Prefs::WriteInt("Level", 3);
    ASSERT_TRUE(Prefs::Flush());
    fs::remove(m_file);
    ASSERT_EQ(mkfifo(m_file.c_str(), 0644), 0);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Prefs::Flush());
    EXPECT_TRUE(Contains(testing::internal::GetCapturedStderr(), "a pipe"));
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(m_file)));
    EXPECT_EQ(FilesIn(m_dir), std::vector<fs::path>{"prefs.json"});
}

// A file the game could not read may hold all of the player's progress: it is never
// written over, whatever the run saves.
TEST_F(PrefsTest, AFileThatCannotBeReadIsNeverOverwritten) {
    const std::string progress = R"({"version": 1, "ints": {"Level": 12, "Currency": 900}})";
    // Two different errors, a refused permission and a failed device read, must lead to the same
    // refusal to save.
    for (const int error : {EACCES, EIO}) {
        SCOPED_TRACE(std::strerror(error));
        ClearFolder();
        WriteFile(m_file, progress);
        Prefs::FailReadForTesting(error);
        bool opened = true, saved = true;
        const std::string message = OpenAndTryToSave(m_file, opened, saved);
        Prefs::FailReadForTesting(std::nullopt);

        EXPECT_FALSE(opened);
        EXPECT_FALSE(saved);
        EXPECT_EQ(ReadFile(m_file), progress);
        // The file is not set aside either, since a failed read says nothing about whether its
        // contents are damaged.
        EXPECT_EQ(FilesIn(m_dir), std::vector<fs::path>{"prefs.json"});
        EXPECT_TRUE(Contains(message, std::strerror(error))) << message;
        EXPECT_TRUE(Contains(message, m_file.string())) << message;
    }
}

TEST_F(PrefsTest, AFileWithoutReadPermissionIsNeverOverwritten) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads any file; the read seam covers this case";
    const std::string progress = R"({"version": 1, "ints": {"Level": 12}})";
    WriteFile(m_file, progress);
    fs::permissions(m_file, fs::perms::none);
    bool opened = true, saved = true;
    const std::string message = OpenAndTryToSave(m_file, opened, saved);
    // Restored before the checks, because ReadFile needs the permission too and would otherwise
    // return an empty text.
    fs::permissions(m_file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFile(m_file), progress);
    EXPECT_TRUE(Contains(message, std::strerror(EACCES))) << message;
}

TEST_F(PrefsTest, AMissingFolderOfAGivenPathIsNeverCreated) {
    struct Case {
        const char* name;
        fs::path file;
    };
    // A regular file that the second row uses as if it were a folder. Neither row may change the
    // scratch folder, so it is not cleared between them.
    WriteFile(m_dir / "blocker", "x");
    const Case cases[] = {
        {"missing folders", m_dir / "nested" / "deeper" / "prefs.json"},
        {"a file where the folder should be", m_dir / "blocker" / "prefs.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool opened = true, saved = true;
        const std::string message = OpenAndTryToSave(c.file, opened, saved);
        EXPECT_FALSE(opened);
        EXPECT_FALSE(saved);
        // The message names the direct parent, for example nested/deeper in the first row, and
        // uses the same words when a regular file is in the folder's place.
        EXPECT_TRUE(Contains(message, c.file.parent_path().string() + " is missing")) << message;
        // "nested" must not appear, so not even the first of the missing folders is created.
        EXPECT_EQ(FilesIn(m_dir), std::vector<fs::path>{"blocker"});
        EXPECT_EQ(ReadFile(m_dir / "blocker"), "x");
        EXPECT_EQ(Prefs::ReadInt("Level", 0), 9);
    }
}

TEST_F(PrefsTest, ARefusalLastsUntilTheNextOpen) {
    fs::create_directories(m_dir / "folder");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Prefs::Open(m_dir / "folder"));
    EXPECT_FALSE(Prefs::Flush());
    // The second try shows that a failed Flush does not lift the refusal; only the Open below
    // does.
    EXPECT_FALSE(Prefs::Flush());
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(Prefs::Open(m_file));
    EXPECT_TRUE(Prefs::CanSave());
    Prefs::WriteInt("Level", 2);
    EXPECT_TRUE(Prefs::Flush());
    EXPECT_TRUE(fs::is_directory(m_dir / "folder"));
}

}  // namespace
