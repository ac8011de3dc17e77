// Cost of painting the ball's track. One run paints the same walk of brush marks into a
// 1024² four-float splat map by the whole-map pass and by the brush-rectangle pass and
// reports milliseconds and texels per paint of each and their ratio; then it plays the
// first stretch of a level (the ball rolling down the run under the player camera, drawn
// at 540 × 960) with SnowTracks off, painting by rectangles and painting whole maps, and
// reports the frame cost of each.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/data/resources.h"
#include "engine/data/scene_loader.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/shader.h"
#include "engine/tween/tween.h"
#include "game/game_module.h"
#include "game/gameplay/camera_controller.h"
#include "game/gameplay/camera_type.h"
#include "game/gameplay/tracks/snow_tracks.h"
#include "game/gameplay/tracks/track_brush.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr float kTypicalBrushSize = 0.75f;  // a ball of scale 1.5 at the 0.02 s step

std::unique_ptr<engine::GlContext>& Context() {
    static std::unique_ptr<engine::GlContext> context = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::Resources::SetRoot(SNOWROLL_ASSETS);
        engine::Resources::ClearCache();
        engine::RegisterEngineComponents();
        engine::LoadProject("Project.json");
        RegisterGameComponents();
        engine::GlContext::Options options;
        options.width = kWidth;
        options.height = kHeight;
        options.hidden = true;
        return std::make_unique<engine::GlContext>(options);
    }();
    return context;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The i-th mark of a ball rolling down the map and weaving a little, as in a run.
void SetMark(engine::Material& brush, int i) {
    const float t = static_cast<float>(i % 400) / 400.0f;
    brush.SetVector("_Coordinate", {0.5f + 0.3f * std::sin(t * 12.0f), t, 0.0f, 0.0f});
    brush.SetFloat("_Size", kTypicalBrushSize);
    brush.SetFloat("_Strength", 1.5f);
}

// Milliseconds per paint of `method` over `paints` marks, finished on the GPU side.
double TimePaints(engine::RenderTarget& map, engine::Material& brush, PaintMethod method, int paints,
                  double& texels) {
    texels = 0.0;
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < paints; ++i) {
        SetMark(brush, i);
        const engine::RectInt area = TrackBrush::Paint(map, brush, method);
        texels += static_cast<double>(area.width) * area.height;
    }
    glFinish();  // the software driver draws on worker threads: wait for the texels
    texels /= paints;
    return Milliseconds(std::chrono::steady_clock::now() - start) / paints;
}

// Both methods in one run on the same kind of map, alternating, so the ratio is fair.
void BM_PaintFullVersusBrushRectangle(benchmark::State& state) {
    if (!Context()) {
        state.SkipWithError("no GL context");
        return;
    }
    engine::Material brush(engine::Shader::Find("SnowDraw"));
    auto fullMap = TrackBrush::CreateSplatMap(), rectMap = TrackBrush::CreateSplatMap();
    double fullMs = 0.0, rectMs = 0.0, fullTexels = 0.0, rectTexels = 0.0;
    for (auto _ : state) {
        fullMs += TimePaints(*fullMap, brush, PaintMethod::FullTexture, 10, fullTexels);
        rectMs += TimePaints(*rectMap, brush, PaintMethod::BrushRectangle, 200, rectTexels);
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["full_ms_per_paint"] = fullMs / rounds;
    state.counters["rect_ms_per_paint"] = rectMs / rounds;
    state.counters["full_texels_per_paint"] = fullTexels;
    state.counters["rect_texels_per_paint"] = rectTexels;
    state.counters["speedup"] = fullMs / rectMs;
    state.counters["texel_ratio"] = fullTexels / rectTexels;
}
BENCHMARK(BM_PaintFullVersusBrushRectangle)->Unit(benchmark::kMillisecond)->Iterations(5);

// A level with its ball let go down the run: gravity rolls it through the snow pieces.
std::unique_ptr<engine::World> StartRun(bool painting, PaintMethod method) {
    auto world = std::make_unique<engine::World>();
    engine::Renderer::Install(*world);
    engine::Tween::Install(*world);
    // The main scene's camera rig and sun, so the frame draws what a player sees.
    engine::SceneLoader::LoadDocument(*world, nlohmann::json::parse(R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "components": [
          {"type": "Camera", "fieldOfView": 60, "near": 0.3, "far": 400},
          {"type": "CameraDirector", "blendSeconds": 1.0, "blendEase": "InOutSine"}]},
        {"name": "Directional Light", "transform": {"rotation": [50, -30, 0]},
         "components": [{"type": "Light", "color": "#FFF6E8", "intensity": 1.1}]}]})"),
                                      "bench.json");
    engine::SceneLoader::LoadScene(*world, "Levels/Level_Forest.json");
    SnowTracks* tracks = world->FindAll<SnowTracks>().front();
    tracks->SetEnabled(painting);
    tracks->SetPaintMethod(method);
    auto* body = tracks->Object().Get<engine::RigidBody>();
    body->SetKinematic(false);
    body->AddForce({0.0f, 0.0f, -8.0f}, engine::ForceKind::VelocityChange);
    world->Frame(kFrameSeconds);  // first frame: starts, uploads
    if (CameraController* cameras = CameraController::Instance()) cameras->ChangeCamera(CameraType::Player);
    return world;
}

// Milliseconds per frame over the first `frames` frames of a fresh run; counts the paints.
double TimeRun(bool painting, PaintMethod method, int frames, int& paints) {
    auto world = StartRun(painting, method);
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        world->Frame(kFrameSeconds);
        glFinish();
    }
    const double ms = Milliseconds(std::chrono::steady_clock::now() - start);
    paints += world->FindAll<SnowTracks>().front()->PaintCount();
    return ms / frames;
}

// The same stretch of run with SnowTracks off, painting by rectangles and painting the
// whole map, taken in turns within each round so a busy machine weighs on all three.
void BM_RunFramesPaintingOffRectangleFull(benchmark::State& state) {
    if (!Context()) {
        state.SkipWithError("no GL context");
        return;
    }
    engine::Screen::SetSize(kWidth, kHeight);
    constexpr int kFrames = 150;
    double offMs = 0.0, rectMs = 0.0, fullMs = 0.0;
    int paints = 0, unused = 0;
    for (auto _ : state) {
        offMs += TimeRun(false, PaintMethod::BrushRectangle, kFrames, unused);
        rectMs += TimeRun(true, PaintMethod::BrushRectangle, kFrames, paints);
        fullMs += TimeRun(true, PaintMethod::FullTexture, kFrames, unused);
    }
    const double rounds = static_cast<double>(state.iterations());
    state.counters["off_frame_ms"] = offMs / rounds;
    state.counters["rect_frame_ms"] = rectMs / rounds;
    state.counters["full_frame_ms"] = fullMs / rounds;
    state.counters["rect_vs_off"] = rectMs / offMs;
    state.counters["full_vs_off"] = fullMs / offMs;
    state.counters["paints_per_frame"] = paints / (rounds * kFrames);
}
BENCHMARK(BM_RunFramesPaintingOffRectangleFull)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
