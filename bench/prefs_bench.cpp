// Save time of a preference store with 100 keys: the atomic, durable flush against a
// plain rewrite of the same file, and against one frame at 60 frames per second; and the
// store's own flush statistic against the same time measured from outside.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/prefs/prefs.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kFrameSeconds = 1.0 / 60.0;

fs::path MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "prefs_bench_XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
}

void FillStore(int keys) {
    engine::Prefs::EraseAll();
    for (int i = 0; i < keys; ++i) {
        const std::string key = "Key" + std::to_string(i);
        if (i % 3 == 0) engine::Prefs::WriteInt(key, i * 37);
        if (i % 3 == 1) engine::Prefs::WriteFloat(key, static_cast<float>(i) * 0.25f);
        if (i % 3 == 2)
            engine::Prefs::WriteString(key, "{\"CurrentList\":[1,2,3," + std::to_string(i) + "]}");
    }
}

void BM_Flush100Keys(benchmark::State& state) {
    const fs::path dir = MakeTempDir();
    const fs::path file = dir / "prefs.json";
    engine::Prefs::Open(file);
    FillStore(100);
    engine::Prefs::Flush();
    std::ifstream saved(file);
    const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());

    double flushSeconds = 0.0, plainSeconds = 0.0;
    const engine::Prefs::FlushStats before = engine::Prefs::Stats();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!engine::Prefs::Flush()) state.SkipWithError("flush failed");
        const auto t1 = Clock::now();
        {
            std::ofstream out(dir / "plain.json", std::ios::trunc);  // no fsync, no rename
            out << text;
        }
        const auto t2 = Clock::now();
        flushSeconds += std::chrono::duration<double>(t1 - t0).count();
        plainSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["flush_ms"] = flushSeconds / iterations * 1e3;
    state.counters["plain_write_ms"] = plainSeconds / iterations * 1e3;
    state.counters["flush_over_plain"] = plainSeconds > 0 ? flushSeconds / plainSeconds : 0.0;
    state.counters["flush_over_frame"] = flushSeconds / iterations / kFrameSeconds;
    // The store's own count of time spent saving, which whole-game benchmarks read, against the
    // time measured around the same calls here: near 1 when the statistic is sound.
    const engine::Prefs::FlushStats after = engine::Prefs::Stats();
    state.counters["stats_over_measured"] =
        flushSeconds > 0 ? (after.seconds - before.seconds) / flushSeconds : 0.0;
    state.counters["stats_flushes_per_iteration"] =
        static_cast<double>(after.flushes - before.flushes) / iterations;
    engine::Prefs::EraseAll();
    fs::remove_all(dir);
}
BENCHMARK(BM_Flush100Keys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
