// Cost of the tween library per frame at the game's start-up load, and the heap allocations it makes
// per frame while it runs within its preallocated capacity (expected: none).
//
// Reported counters:
//   ns_per_tween       update time per running tween (standalone tweens and sequences' items)
//   budget_pct         share of a 60 fps frame (16.7 ms) that one library update takes
//   vs_direct          update time relative to writing the same transforms with a plain lerp loop
//   allocs_per_frame   global operator new calls per frame
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_library.h"

namespace {

std::atomic<long long> g_allocations{0};

}  // namespace

// Counts every allocation of the process; the benchmarks read the difference around their loops.
// The replacements pair malloc with free themselves; GCC's optimiser cannot see that and warns
// about a new/free mismatch once it inlines them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using namespace engine;

constexpr int kTweens = 400;
constexpr int kSequences = 100;
constexpr int kRunning = kTweens + kSequences;  // each sequence animates one punch
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr double kFrameBudgetNs = 1e9 / 60.0;

// The start-up load: 400 endless moves and 100 looping pulses, as the UI and crowd run them.
struct Load {
    World world;
    TweenLibrary& tweens = TweenLibrary::Of(world);
    std::vector<Transform*> transforms;

    Load() {
        Tween::SetCapacity(world, kRunning, kSequences);
        for (int i = 0; i < kRunning; ++i) transforms.push_back(&world.CreateObject("Item").GetTransform());
        for (int i = 0; i < kTweens; ++i) {
            Tween::LocalMove(*transforms[i], {1.0f + i, 2.0f, 0.0f}, 0.5f + 0.01f * (i % 50))
                .SetEase(Ease::InOutSine)
                .SetLoops(-1, LoopType::Yoyo);
        }
        for (int i = 0; i < kSequences; ++i) {
            Tween::NewSequence(world)
                .Append(Tween::PunchScale(*transforms[kTweens + i], {-0.1f, -0.1f, -0.1f}, 0.6f, 1, 1.0f))
                .AppendInterval(1.6f)
                .SetLoops(-1);
        }
        tweens.Update(kFrameSeconds, kFrameSeconds);  // first steps read the start values
    }
};

double DirectLerpNs(Load& load, int frames) {
    const auto start = std::chrono::steady_clock::now();
    float t = 0.0f;
    for (int f = 0; f < frames; ++f) {
        t += kFrameSeconds;
        for (Transform* transform : load.transforms) {
            const float p = std::fmod(t, 1.0f);
            transform->SetLocalPosition(glm::mix(glm::vec3(0.0f), glm::vec3(1.0f, 2.0f, 0.0f), p));
        }
        benchmark::ClobberMemory();
    }
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / frames;
}

void BM_TweenUpdateAtStartupLoad(benchmark::State& state) {
    Load load;
    long long frames = 0;
    const long long allocationsBefore = g_allocations.load();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        load.tweens.Update(kFrameSeconds, kFrameSeconds);
        ++frames;
    }
    const auto end = std::chrono::steady_clock::now();
    const long long allocations = g_allocations.load() - allocationsBefore;
    const double frameNs = std::chrono::duration<double, std::nano>(end - start).count() / frames;
    const double directNs = DirectLerpNs(load, 200);
    state.counters["ns_per_tween"] = frameNs / kRunning;
    state.counters["budget_pct"] = 100.0 * frameNs / kFrameBudgetNs;
    state.counters["vs_direct"] = directNs > 0.0 ? frameNs / directNs : 0.0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    if (Tween::RunningTweenCount(load.world) != static_cast<std::size_t>(kRunning))
        state.SkipWithError("tweens ended early");
}
BENCHMARK(BM_TweenUpdateAtStartupLoad);

// Short UI tweens started and finished every frame, as coin flights and punches do: slots are recycled,
// so staying within the capacity still allocates nothing.
void BM_StartAndFinishWithinCapacity(benchmark::State& state) {
    Load load;
    long long frames = 0;
    const long long allocationsBefore = g_allocations.load();
    Transform& coin = *load.transforms.front();
    for (auto _ : state) {
        Tween::KillTweensOf(coin);
        Tween::Move(coin, {3.0f, 4.0f, 0.0f}, 0.0f);
        Tween::PunchScale(coin, {0.2f, 0.2f, 0.2f}, 0.04f, 1, 1.0f);
        load.tweens.Update(kFrameSeconds, kFrameSeconds);
        ++frames;
    }
    const long long allocations = g_allocations.load() - allocationsBefore;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_StartAndFinishWithinCapacity);

}  // namespace

BENCHMARK_MAIN();
