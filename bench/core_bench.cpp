// Engine core costs: the frame loop over many components, and template instantiation.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/data/resources.h"
#include "engine/data/scene_loader.h"

using namespace engine;

namespace {

class Spinner : public Component {
public:
    float angle = 0;
    float speed = 1;
    static void Describe(Describer<Spinner>& d) { d.Field("speed", &Spinner::speed); }

protected:
    void OnFrame() override { angle += speed * Time::DeltaSeconds(); }
};

// Frame cost per component: ns per component per frame is the reported time / 10 000.
void BM_FrameWith10000Components(benchmark::State& state) {
    World world;
    for (int i = 0; i < 10000; ++i) world.CreateObject("O").Add<Spinner>();
    world.Frame(1.0f / 60);
    for (auto _ : state) world.Frame(1.0f / 60);
    state.counters["ns_per_component"] = benchmark::Counter(
        10000.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWith10000Components)->Unit(benchmark::kMicrosecond);

// A component with no per-frame work: the world stops calling it after its first frame.
class Prop : public Component {};

// The same, with empty per-frame overrides: the world must call it every frame, as it called
// every component before hooks were opt-in.
class CalledProp : public Component {
protected:
    void OnFrame() override {}
    void OnAfterFrame() override {}
    void OnPhysicsStep() override {}
};

template <class Quiet>
std::unique_ptr<World> LevelLikeWorld() {
    auto world = std::make_unique<World>();
    for (int i = 0; i < 10000; ++i) {
        SceneObject& object = world->CreateObject("O");
        if (i % 10 == 0) {
            object.Add<Spinner>();
        } else {
            object.Add<Quiet>();
        }
    }
    world->Frame(1.0f / 60);
    world->Frame(1.0f / 60);  // the first frames find out who thinks
    return world;
}

// A level's mix, 1 000 thinking components among 10 000: a frame that calls only the thinkers
// against one that calls every component, stepped in turn so the machine's drift cancels out.
// dispatch_all_over_opt_in is how many times longer the call-everything frame takes.
void BM_FrameOptInAgainstCallingEveryComponent(benchmark::State& state) {
    const auto optIn = LevelLikeWorld<Prop>();
    const auto callAll = LevelLikeWorld<CalledProp>();
    using Clock = std::chrono::steady_clock;
    Clock::duration optInTime{};
    Clock::duration callAllTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        optIn->Frame(1.0f / 60);
        const auto middle = Clock::now();
        callAll->Frame(1.0f / 60);
        const auto end = Clock::now();
        optInTime += middle - start;
        callAllTime += end - middle;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["opt_in_us"] = std::chrono::duration<double, std::micro>(optInTime).count() / iterations;
    state.counters["call_all_us"] =
        std::chrono::duration<double, std::micro>(callAllTime).count() / iterations;
    state.counters["dispatch_all_over_opt_in"] =
        std::chrono::duration<double>(callAllTime).count() / std::chrono::duration<double>(optInTime).count();
}
BENCHMARK(BM_FrameOptInAgainstCallingEveryComponent)->Unit(benchmark::kMicrosecond);

// Instantiating a 1 000-object template: the reported per-object time is the counter.
void BM_Instantiate1000ObjectTemplate(benchmark::State& state) {
    ComponentRegistry::Register<Spinner>("Spinner");
    const auto root =
        std::filesystem::temp_directory_path() / ("snowroll_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Templates");
    nlohmann::json children = nlohmann::json::array();
    for (int i = 0; i < 999; ++i) {
        children.push_back({{"name", "Child" + std::to_string(i)},
                            {"transform", {{"position", {i, 0, 0}}}},
                            {"components", {{{"type", "Spinner"}, {"speed", 2}}}}});
    }
    std::ofstream(root / "Templates/Big.json")
        << nlohmann::json{{"name", "Big"}, {"children", children}}.dump();
    Resources::SetRoot(root);
    World world;
    for (auto _ : state) {
        SceneObject& big = SceneLoader::Instantiate(world, "Templates/Big");
        state.PauseTiming();
        world.Destroy(big);
        world.Frame(1.0f / 60);
        state.ResumeTiming();
    }
    state.counters["us_per_object"] = benchmark::Counter(
        1000.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_Instantiate1000ObjectTemplate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
