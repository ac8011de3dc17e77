#pragma once
// Runs the built game binary headless in a temporary folder of its own and reads the
// event log it writes; the tests of whole runs share it. A run can also be started in the
// background, watched through its log, and killed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

class GameRunFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(SNOWROLL_BINARY)) {
            GTEST_SKIP() << "the game binary is not built: " << SNOWROLL_BINARY;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "snowroll_run_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }

public:
    // Runs the game with these arguments; its exit code, or -1 when it could not start or was killed.
    // With `stderrFile` the game's stderr goes to that file.
    static int RunGame(std::vector<std::string> args, const std::filesystem::path& stderrFile = {}) {
        const pid_t pid = StartGame(std::move(args), stderrFile);
        return pid > 0 ? WaitGame(pid) : -1;
    }

    // Starts the game in the background; its process id, or -1 when it could not start.
    static pid_t StartGame(std::vector<std::string> args, const std::filesystem::path& stderrFile = {}) {
        std::string program = SNOWROLL_BINARY;
        std::vector<char*> argv{program.data()};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!stderrFile.empty()) {
            posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        pid_t pid = 0;
        const int started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return started == 0 ? pid : -1;
    }

    // Waits for a started game to end; its exit code, or -1 when it was killed.
    static int WaitGame(pid_t pid) {
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Polls the log of a running game until `until` holds for the records so far, or the game
    // ends, or `limit` of real time passes. True when `until` held.
    static bool WatchLog(pid_t pid, const std::filesystem::path& log,
                         const std::function<bool(const std::vector<nlohmann::json>&)>& until,
                         std::chrono::seconds limit = std::chrono::seconds(240)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (until(ReadCompleteLines(log))) return true;
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) return until(ReadCompleteLines(log));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // The whole text of a file (e.g. a captured stderr).
    static std::string ReadText(const std::filesystem::path& file) {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Every record of an event log, in order.
    static std::vector<nlohmann::json> ReadLog(const std::filesystem::path& file) {
        std::vector<nlohmann::json> records;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) records.push_back(nlohmann::json::parse(line));
        return records;
    }

    // The recorded run that wins level 1, then a tap on the win panel's collect button (80 pixels
    // below the centre of a 540 x 960 window), written into the run's folder; empty, with a
    // failure, when the recording is missing.
    std::filesystem::path WinAndCollectReplay() const {
        const std::filesystem::path recording =
            std::filesystem::path(SNOWROLL_ASSETS) / "../tests/game/gameplay/data/meadow_win.jsonl";
        std::ifstream recorded(recording);
        if (!recorded) {
            ADD_FAILURE() << "the recorded winning run is missing: " << recording;
            return {};
        }
        const std::filesystem::path replay = dir / "win_and_collect.jsonl";
        std::ofstream out(replay);
        out << recorded.rdbuf()
            << R"({"t": 26.0, "type": "down", "x": 270, "y": 560})"
               "\n"
            << R"({"t": 26.05, "type": "up", "x": 270, "y": 560})"
               "\n";
        return replay;
    }

    // The records of one event, in log order.
    static std::vector<nlohmann::json> Named(const std::vector<nlohmann::json>& records,
                                             const std::string& name) {
        std::vector<nlohmann::json> out;
        for (const nlohmann::json& r : records) {
            if (r["event"] == name) out.push_back(r);
        }
        return out;
    }

    // The records of a log still being written: a last line without its newline is left out.
    static std::vector<nlohmann::json> ReadCompleteLines(const std::filesystem::path& file) {
        std::vector<nlohmann::json> records;
        const std::string text = ReadText(file);
        std::size_t start = 0;
        for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
            const std::string line = text.substr(start, end - start);
            start = end + 1;
            if (!line.empty()) records.push_back(nlohmann::json::parse(line));
        }
        return records;
    }

protected:
    std::filesystem::path dir;
};
