// What saving at every moment that matters costs a real game: ten levels played by the
// autoplay bot, headless, with the store saved after each payout, level advance, purchase
// and switch. Reports the time spent saving against the time of all frames (the share of a
// frame, on average) and the mean save against the 60 fps frame budget. Run a release build:
//   build/release/flush_cost_bench
// Headless frames skip drawing, so the share measured here overstates the one on a phone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/prefs/prefs.h"
#include "game/game_module.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kFrameBudgetSeconds = 1.0 / 60.0;
constexpr int kLevels = 10;

fs::path MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "flush_cost_bench_XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

// The frame count and the number of levels ended, from the run's event log.
struct LogSummary {
    double frames = 0.0;
    int levelsEnded = 0;
};

LogSummary Summarise(const fs::path& log) {
    LogSummary summary;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        const nlohmann::json record = nlohmann::json::parse(line, nullptr, false);
        if (record.is_discarded()) continue;
        if (record.contains("frame")) summary.frames = record["frame"].get<double>();
        if (record.value("event", "") == "level_completed") ++summary.levelsEnded;
    }
    return summary;
}

void BM_TenAutoplayLevelsSavingAtEveryEvent(benchmark::State& state) {
    const fs::path dir = MakeTempDir();
    const fs::path log = dir / "log.jsonl";
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::vector<std::string> args = {
        "snowroll",  "--headless", "--autoplay",    "--levels", std::to_string(kLevels),       "--seed",
        "1",         "--assets",   SNOWROLL_ASSETS, "--prefs",  (dir / "prefs.json").string(), "--log",
        log.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    double runSeconds = 0.0;
    engine::Prefs::FlushStats before{}, after{};
    for (auto _ : state) {
        before = engine::Prefs::Stats();
        const auto start = Clock::now();
        const int code =
            engine::Application::Run(static_cast<int>(args.size()), argv.data(), RegisterGameComponents);
        runSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        after = engine::Prefs::Stats();
        if (code != 0) state.SkipWithError("the game run failed");
    }
    const LogSummary summary = Summarise(log);
    const double flushes = static_cast<double>(after.flushes - before.flushes);
    const double flushSeconds = after.seconds - before.seconds;
    state.counters["levels_ended"] = summary.levelsEnded;
    state.counters["frames"] = summary.frames;
    state.counters["flushes"] = flushes;
    state.counters["flush_ms_mean"] = flushes > 0 ? 1000.0 * flushSeconds / flushes : 0.0;
    // The figure asked of per-event saving: time saving / time of all frames, under 0.01.
    state.counters["flush_share_of_frame_time"] = runSeconds > 0 ? flushSeconds / runSeconds : 0.0;
    state.counters["flush_mean_per_frame_budget"] =
        summary.frames > 0 ? flushSeconds / summary.frames / kFrameBudgetSeconds : 0.0;
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace

BENCHMARK(BM_TenAutoplayLevelsSavingAtEveryEvent)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
