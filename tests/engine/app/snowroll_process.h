#pragma once
// Starts the built game binary as a player's script or CI would (no shell), waits for it and
// collects what it wrote on stderr; the app tests that run whole programs share it.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace app_test {

struct RunResult {
    int exitCode = -1;   // -1 when the program was killed by a signal or could not start
    int signal = 0;      // the signal that ended it, if one did
    std::string errors;  // what the program wrote on stderr
};

// Runs the game with `--assets <the shipped assets>` and then `args` (a later --assets wins).
inline RunResult RunSnowroll(const std::vector<std::string>& args, const std::filesystem::path& folder) {
    const std::filesystem::path errorsFile = folder / "stderr.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        std::FILE* errors = std::fopen(errorsFile.c_str(), "w");
        if (errors) dup2(fileno(errors), STDERR_FILENO);
        std::vector<std::string> all = {SNOWROLL_BINARY, "--assets", SNOWROLL_ASSETS};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execv(SNOWROLL_BINARY, argv.data());
        _exit(127);
    }
    RunResult result;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid) {
        if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    }
    std::ifstream in(errorsFile);
    std::stringstream text;
    text << in.rdbuf();
    result.errors = text.str();
    return result;
}

// Every record of an event log, in order.
inline std::vector<nlohmann::json> ReadLog(const std::filesystem::path& file) {
    std::vector<nlohmann::json> records;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) records.push_back(nlohmann::json::parse(line));
    return records;
}

}  // namespace app_test
