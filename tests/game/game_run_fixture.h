#pragma once
// Runs the built game binary headless in a temporary folder of its own and reads the
// event log it writes; the tests of whole runs share it.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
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
    static int RunGame(std::vector<std::string> args) {
        std::string program = SNOWROLL_BINARY;
        std::vector<char*> argv{program.data()};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Every record of an event log, in order.
    static std::vector<nlohmann::json> ReadLog(const std::filesystem::path& file) {
        std::vector<nlohmann::json> records;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) records.push_back(nlohmann::json::parse(line));
        return records;
    }

protected:
    std::filesystem::path dir;
};
