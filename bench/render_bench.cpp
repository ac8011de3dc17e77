// Frame cost of the renderer on a scene of 500 lit meshes drawn headless, and the share
// of it spent in our own code before the draw calls; plus the brush pass of the snow
// tracks drawn over a whole 1024² float map against over the brush's rectangle only.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <memory>

#include "engine/core/world.h"
#include "engine/data/resources.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/graphics.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_instance.h"
#include "engine/render/renderer.h"
#include "engine/render/terrain.h"

using namespace engine;

namespace {

// Measures two kinds of GPU work in one hidden GL context, created on first use and kept until
// exit. The frame benchmark builds a fixed scene once and draws it repeatedly into an off-screen
// target. The brush benchmark copies a float map aside and paints it back through a shader, over
// all of it or over a small rectangle. Both must call Context before making shaders or targets,
// and both end each iteration with glFinish so the wall time includes the drawing.
GlContext& Context() {
    static std::unique_ptr<GlContext> context = [] {
        Resources::SetRoot(SNOWROLL_ASSETS);
        Resources::ClearCache();
        GlContext::Options options;
        // Only the hidden window has this size; the benchmarks draw into targets of their own,
        // which may be larger.
        options.width = 540;
        options.height = 960;
        options.hidden = true;
        return std::make_unique<GlContext>(options);
    }();
    return *context;
}

struct Scene {
    World world;
    Scene() {
        Camera& camera = world.CreateObject("Camera").Add<Camera>();
        // A player's view down a field of 500 meshes: some fall outside it and are culled.
        camera.GetTransform().SetPosition({0, 12, -20});
        camera.GetTransform().SetRotation(QuatFromEulerDegrees({25, 0, 0}));
        world.CreateObject("Sun").Add<Light>().GetTransform().SetRotation(QuatFromEulerDegrees({50, -30, 0}));
        Terrain& ground = world.CreateObject("Ground").Add<Terrain>();
        ground.SetMaterial(std::make_shared<Material>(Shader::Find("Lit")));
        const MeshShape shapes[] = {MeshShape::Sphere, MeshShape::Box, MeshShape::Cone, MeshShape::Capsule};
        std::shared_ptr<Material> materials[4];
        for (int m = 0; m < 4; ++m) {
            materials[m] = std::make_shared<Material>(Shader::Find("Lit"));
            materials[m]->SetColor("_Color", Color(0.5f + 0.1f * m, 0.7f, 0.9f - 0.1f * m));
        }
        for (int i = 0; i < 500; ++i) {
            MeshInstance& mesh = world.CreateObject("Mesh").Add<MeshInstance>();
            mesh.SetShape(shapes[i % 4]);
            // The shape changes with every mesh and the material every fourth, so 16 neighbours
            // cover all 16 pairs: mesh 5 is a box with material 1.
            mesh.SetMaterial(materials[(i / 4) % 4]);
            // Ten casters in all: meshes 0, 50 and so on up to 450.
            mesh.SetCastsShadow(i % 50 == 0);
            // A grid of 25 columns by 20 rows: mesh 27 is column 2 of row 1, at x = -16.8 and z =
            // -2.4.
            mesh.GetTransform().SetPosition(
                {static_cast<float>(i % 25) * 1.6f - 20.0f, 0.5f, static_cast<float>(i / 25) * 1.6f - 4.0f});
        }
    }
};

void FramesOf500Meshes(benchmark::State& state) {
    Context();
    Scene scene;
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    RenderTarget target(width, height, TextureFormat::RGBA8, true);
    double prepare = 0.0;
    for (auto _ : state) {
        Renderer::DrawWorld(scene.world, width, height, &target);
        glFinish();  // count the GPU work of the frame, not just its submission
        // The stats describe the latest draw, so the time is summed here, while the mesh count can
        // be read once after the loop because the scene never changes.
        prepare += Renderer::LastStats().prepareSeconds;
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawn"] = Renderer::LastStats().meshesDrawn;
    state.counters["cpu_outside_gl_ms"] = prepare * 1e3 / static_cast<double>(state.iterations());
}
// The arguments are width and height; the second size has four times the pixels of the first. Real
// time is used because a driver may work on threads that this thread's CPU time leaves out.
BENCHMARK(FramesOf500Meshes)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same brush through a full pass and through a rectangle pass; the map ends up the same.
void BrushPass(benchmark::State& state) {
    Context();
    const bool rectangleOnly = state.range(0) != 0;
    const int size = 1024, radius = 24;
    // Adds a cone to what the map already holds: about 1 at the centre, 0.5 at 12 texels and 0
    // from 24 outwards. Texels beyond the radius are written back unchanged, which is why the
    // rectangle pass can skip them. The 1024.0 in the shader must match size.
    auto shader = std::make_shared<Shader>("BenchBrush", Shader::ReadStage("Shaders/Blit.vert"),
                                           Shader::Stage{R"(
uniform sampler2D _MainTex;
uniform vec4 _Coordinate;
uniform float _Size;
out vec4 fragColor;
void main() {
    vec4 previous = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0);
    float d = distance(gl_FragCoord.xy, _Coordinate.xy * 1024.0);
    fragColor = previous + vec4(clamp(1.0 - d / _Size, 0.0, 1.0));
}
)",
                                                         {"BenchBrush.frag"}});
    Material brush(shader);
    brush.SetVector("_Coordinate", {0.5f, 0.5f, 0, 0});
    brush.SetFloat("_Size", static_cast<float>(radius));
    RenderTarget map(size, size, TextureFormat::RGBA32F);
    map.Clear(Color::Clear());
    // Starts at 512 - 24 - 1 = 487 and spans 51 texels, to 537, so the whole circle fits with a
    // margin.
    const RectInt area{size / 2 - radius - 1, size / 2 - radius - 1, 2 * radius + 3, 2 * radius + 3};
    for (auto _ : state) {
        auto temp = RenderTarget::GetTemporary(size, size, TextureFormat::RGBA32F);
        if (rectangleOnly) {
            // A shader must not sample the texture it is drawing into, so the old values are read
            // from a copy. The brush reads just the texel it writes, so copying the rectangle is
            // enough.
            Graphics::CopyRect(map, *temp, area);
            Graphics::BlitRect(*temp, map, &brush, area);
        } else {
            Graphics::Copy(map, *temp);
            Graphics::Blit(*temp, map, &brush);
        }
        RenderTarget::ReleaseTemporary(temp);
        glFinish();
    }
    // 51 * 51 = 2601 texels against 1048576, about 403 times fewer. The copy before the brush
    // covers the same area again and is not counted.
    const double texels = rectangleOnly ? static_cast<double>(area.width) * area.height : double(size) * size;
    state.counters["texels_per_paint"] = texels;
}
BENCHMARK(BrushPass)->Arg(0)->Arg(1)->ArgNames({"rect"})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
