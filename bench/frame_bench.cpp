// Whole-frame cost of the sample scene grown to 500 meshes with its UI, at the phone's
// 1080 x 1920, headless on the software GL driver. One run measures the full frame
// (world frame, scene and UI drawing, finished on the GPU side) and the same world's
// frame with nothing drawn, and reports frames per second, the CPU milliseconds per frame
// spent outside GL, and both against the 60 fps budget.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/data/resources.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/physics_module.h"
#include "engine/render/gl_context.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"

using namespace engine;

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kExtraMeshes = 500;
constexpr float kFrameSeconds = 1.0f / 60.0f;

std::unique_ptr<GlContext>& Context() {
    static std::unique_ptr<GlContext> context = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Resources::SetRoot(SNOWROLL_ASSETS);
        Resources::ClearCache();
        RegisterEngineComponents();
        LoadProject("Project.json");
        GlContext::Options options;
        options.width = kWidth;
        options.height = kHeight;
        options.hidden = true;
        return std::make_unique<GlContext>(options);
    }();
    return context;
}

// The sample scene plus a grid of spheres and boxes down the slope.
std::unique_ptr<World> MakeWorld(bool drawn) {
    auto world = std::make_unique<World>();
    if (drawn) Renderer::Install(*world);
    if (drawn) Ui::Install(*world);
    Tween::Install(*world);
    SceneLoader::LoadScene(*world, "Scenes/Sample.json");
    const auto snow = Material::Load("Materials/GameBall");
    const auto rock = Material::Load("Materials/GameRock");
    for (int i = 0; i < kExtraMeshes; ++i) {
        SceneObject& object = world->CreateObject("Mesh " + std::to_string(i));
        const float x = float(i % 25) * 1.2f - 14.4f;
        const float z = -float(i / 25) * 3.0f + 10.0f;
        object.GetTransform().SetPosition({x, 0.5f + 0.21f * (z + 20.0f), z});
        MeshInstance& mesh = object.Add<MeshInstance>();
        mesh.SetShape(i % 2 ? MeshShape::Box : MeshShape::Sphere);
        mesh.SetSize({0.6f, 0.6f, 0.6f});
        mesh.SetRadius(0.35f);
        mesh.SetMaterial(i % 3 ? snow : rock);
    }
    world->Frame(kFrameSeconds);  // first frame: starts, uploads, font atlas
    return world;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_SampleFrame500MeshesWithUi(benchmark::State& state) {
    if (!Context()) {
        state.SkipWithError("no GL context");
        return;
    }
    Screen::SetSize(kWidth, kHeight);
    auto drawnWorld = MakeWorld(true);
    auto cpuWorld = MakeWorld(false);
    double fullMs = 0.0;
    double cpuMs = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        drawnWorld->Frame(kFrameSeconds);
        glFinish();  // the software driver draws on worker threads: wait for the picture
        auto middle = std::chrono::steady_clock::now();
        cpuWorld->Frame(kFrameSeconds);
        Ui::Layout(*cpuWorld);  // the UI's CPU side, which the drawn world runs in its hooks
        auto end = std::chrono::steady_clock::now();
        fullMs += Milliseconds(middle - start);
        cpuMs += Milliseconds(end - middle);
    }
    const double frames = double(state.iterations());
    state.counters["fps"] = frames / (fullMs / 1000.0);
    state.counters["frame_ms"] = fullMs / frames;
    state.counters["cpu_ms_outside_gl"] = cpuMs / frames;
    state.counters["cpu_share_of_frame"] = cpuMs / fullMs;
    state.counters["frame_vs_60fps_budget"] = (fullMs / frames) / (1000.0 / 60.0);
}
BENCHMARK(BM_SampleFrame500MeshesWithUi)->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
