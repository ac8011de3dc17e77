// --look N on the built game: a look the scene has is shown from the start; any other number
// is a usage error that names the looks there are.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game/game_run_fixture.h"

namespace {

class LookOptionTest : public GameRunFixture {
protected:
    // Runs the game headless for a few frames with `--look look`; its exit code, with stderr kept.
    int RunWithLook(const std::string& look) {
        std::vector<std::string> args = {
            SNOWROLL_BINARY,    "--headless", "--frames",       "20", "--look", look, "--prefs",
            Path("prefs.json"), "--log",      Path("log.jsonl")};
        // The pointers lead into the strings of args, so args must stay alive and unchanged until
        // the spawn. The closing null marks the end of the list.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptor 2 is stderr. Truncating on open means that Errors reads only the latest run.
        posix_spawn_file_actions_addopen(&actions, 2, Path("stderr.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The value -1 stands for a run that could not start, be waited for or exit normally, as
        // after a signal; no case expects it.
        if (spawned != 0) return -1;
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    std::string Errors() const {
        std::ifstream in(dir / "stderr.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::vector<int> LooksApplied() const {
        std::vector<int> looks;
        // Records without an event read as an empty name and are skipped.
        for (const auto& record : ReadLog(dir / "log.jsonl"))
            if (record.value("event", "") == "look_applied") looks.push_back(record["look"].get<int>());
        return looks;
    }
};

TEST_F(LookOptionTest, ALookTheSceneHasShowsAndAnyOtherIsAUsageErrorNamingTheLooks) {
    struct Case {
        const char* look;
        int exitCode;
    };
    // The scene's looks are 0 to 3, so 4 is the first number out of range. 0 must count as a real
    // look, not as a missing option.
    const Case cases[] = {{"3", 0}, {"0", 0}, {"99", 2}, {"4", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("--look ") + c.look);
        ASSERT_EQ(RunWithLook(c.look), c.exitCode) << Errors();
        if (c.exitCode == 0) {
            ASSERT_FALSE(LooksApplied().empty());
            // Other looks may be applied earlier in the run; the last one is what stays on screen.
            EXPECT_EQ(LooksApplied().back(), std::stoi(c.look));
            continue;
        }
        EXPECT_NE(Errors().find(std::string("--look ") + c.look + ": this scene has looks 0, 1, 2, 3"),
                  std::string::npos)
            << Errors();
    }
}

}  // namespace
