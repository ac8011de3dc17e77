// UI drawing cost of a full 1080 × 1920 screen of panels (rounded backgrounds, icons,
// progress bars and rich-text labels) on the offscreen GL context. Reports the share of
// the 60 fps frame budget, and how much the one-batch renderer saves over drawing each
// graphic with its own draw call (whole frame, and the CPU side up to the issued calls),
// both measured in the same run.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/data/resources.h"
#include "engine/render/gl_context.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_batch.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_renderer.h"

using namespace engine;

namespace {

// In seconds, the unit Seconds() returns, so an average frame time divided by it is a plain share:
// 1.0 means the whole 60 fps frame is used up.
constexpr double kFrameBudgetSeconds = 1.0 / 60.0;

// The static is filled on the first call and reused afterwards, so all benchmarks share one hidden
// 1080 × 1920 context. Callers that drop the result still need the call, as it sets the resource
// root and creates the context before any screen or renderer exists. Being static, the context
// also outlives the renderers local to each benchmark.
GlContext& Context() {
    static std::unique_ptr<GlContext> context = [] {
        Resources::SetRoot(SNOWROLL_ASSETS);
        GlContext::Options options;
        options.width = 1080;
        options.height = 1920;
        options.hidden = true;
        return std::make_unique<GlContext>(options);
    }();
    return *context;
}

SceneObject& AddRect(World& world, SceneObject& parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                     glm::vec2 position, glm::vec2 size) {
    SceneObject& object = world.CreateObject("Element", &parent);
    UiRect& rect = object.Add<UiRect>();
    rect.SetAnchors(anchorMin, anchorMax);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return object;
}

// 4 columns × 8 rows of upgrade-style panels covering the screen.
struct PanelScreen {
    World world;
    SceneObject* canvas = nullptr;

    PanelScreen() {
        canvas = &world.CreateObject("Canvas");
        canvas->Add<Canvas>();
        const int columns = 4, rows = 8;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                // The float divisors matter, since integer division would give 0 for each column
                // and row here. Column 1 of row 2 gets lo (0.25, 0.25) and hi (0.5, 0.375); the
                // last panel ends at (1, 1), so the grid leaves no part of the canvas uncovered.
                const glm::vec2 lo(column / float(columns), row / float(rows));
                const glm::vec2 hi((column + 1) / float(columns), (row + 1) / float(rows));
                SceneObject& panel = AddRect(world, *canvas, lo, hi, {0, 0}, {-16, -16});
                Image& background = panel.Add<Image>();
                background.SetShape(ImageShape::RoundedRect);
                background.SetColor(Color(0.95f, 0.97f, 1.0f, 0.9f));
                Image& icon = AddRect(world, panel, {0, 1}, {0, 1}, {60, -60}, {80, 80}).Add<Image>();
                icon.SetShape(ImageShape::Circle);
                icon.SetColor(Color(1.0f, 0.8f, 0.1f, 1.0f));
                Image& bar = AddRect(world, panel, {0, 0}, {1, 0}, {0, 30}, {-40, 24}).Add<Image>();
                bar.SetFillMethod(UiFillMethod::Horizontal);
                // The fill grows with the row, from 0.25 in row 0 to 0.39 in row 7, so the bars
                // are partly filled and not all alike.
                bar.SetFillAmount(0.25f + 0.02f * row);
                bar.SetColor(Color(0.3f, 0.85f, 0.4f, 1.0f));
                Label& label = AddRect(world, panel, {0, 0}, {1, 1}, {40, 0}, {-100, -60}).Add<Label>();
                label.SetFontSize(40);
                label.SetColor(Color(0.1f, 0.15f, 0.3f, 1.0f));
                // Numbers the panels 0 to 31 (row 2, column 3 gives 11), so no two labels hold the
                // same text.
                label.SetText("Growth <b>Lv. " + std::to_string(row * columns + column) +
                              "</b>\n<color=#FF8800>1.2K</color>");
            }
        }
        // Laid out once here, after the last element is added, because BM_UiBuildOnly and
        // DrawOneCallPerGraphic use the rectangles without calling Ui::Layout themselves.
        Ui::Layout(world);
    }
};

// Draws each graphic with its own batch and draw call: the straightforward renderer.
void DrawOneCallPerGraphic(SceneObject& object, const glm::mat4& parentWorld, float ppu, UiRenderer& renderer,
                           UiBatch& batch) {
    // Built up on the way down: the caller passes the identity for the canvas, and each level
    // multiplies in its own local matrix.
    const glm::mat4 world = parentWorld * object.GetTransform().LocalMatrix();
    if (const UiRect* rect = object.Get<UiRect>()) {
        for (Graphic* graphic : object.GetAll<Graphic>()) {
            // The one batch is reused, so it must be emptied before each graphic; otherwise each
            // Submit would draw the earlier graphics again. With 32 panels of four graphics, a
            // walk makes 128 submits.
            batch.Clear();
            graphic->Emit(batch, *rect, world, 1.0f, ppu);
            renderer.Submit(batch);
        }
    }
    // Children come after their parent's graphics, so icons, bars and labels land on top of the
    // panel background. Objects without a UiRect draw nothing but are still descended into.
    for (SceneObject* child : object.Children()) DrawOneCallPerGraphic(*child, world, ppu, renderer, batch);
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_UiBuildOnly(benchmark::State& state) {
    Context();
    PanelScreen screen;
    UiBatch batch;
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        batch.Clear();
        UiRenderer::BuildCanvas(*screen.canvas->Get<Canvas>(), batch);
        // Makes the vertex data count as used, so the optimiser cannot drop the build being timed.
        benchmark::DoNotOptimize(batch.Vertices().data());
        total += Seconds(start);
    }
    // The batch is cleared at the start of each pass, so this is the count of one build, not a sum
    // over the iterations.
    state.counters["quads"] = static_cast<double>(batch.QuadCount());
    state.counters["frame_budget_share"] = total / state.iterations() / kFrameBudgetSeconds;
}
BENCHMARK(BM_UiBuildOnly)->Unit(benchmark::kMicrosecond);

void BM_UiDrawFullScreenOfPanels(benchmark::State& state) {
    Context();
    PanelScreen screen;
    UiRenderer renderer;
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        glClear(GL_COLOR_BUFFER_BIT);
        Ui::Layout(screen.world);
        renderer.DrawWorld(screen.world);
        // Waits until the GPU is done; without it the time would cover little more than issuing
        // the calls.
        glFinish();
        total += Seconds(start);
    }
    state.counters["draw_calls"] = static_cast<double>(renderer.LastDrawCalls());
    state.counters["frame_budget_share"] = total / state.iterations() / kFrameBudgetSeconds;
}
BENCHMARK(BM_UiDrawFullScreenOfPanels)->Unit(benchmark::kMillisecond);

// Both ways in the same iterations, so the ratio does not depend on the machine's load.
void BM_UiBatchedVersusOneCallPerGraphic(benchmark::State& state) {
    Context();
    PanelScreen screen;
    UiRenderer renderer;
    UiBatch batch;
    Canvas& canvas = *screen.canvas->Get<Canvas>();
    double batched = 0.0, perGraphic = 0.0;
    double batchedSubmit = 0.0,
           perGraphicSubmit = 0.0;  // until the calls are issued, before the GPU finishes
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        renderer.DrawWorld(screen.world);
        // Read before glFinish from the same start as the full time below, so the submit time is a
        // part of the whole and not an extra to add.
        batchedSubmit += Seconds(start);
        glFinish();
        batched += Seconds(start);
        // Restarted only after glFinish, so unfinished work of the batched draw is not charged to
        // the per-graphic one.
        start = std::chrono::steady_clock::now();
        DrawOneCallPerGraphic(*screen.canvas, glm::mat4(1.0f), canvas.ScaleFactor(), renderer, batch);
        perGraphicSubmit += Seconds(start);
        glFinish();
        perGraphic += Seconds(start);
    }
    // Both sums cover the same iterations, so the count cancels out: 0.30 s against 0.10 s gives
    // 3, and values above 1 favour batching.
    state.counters["per_graphic_over_batched"] = perGraphic / batched;
    state.counters["submit_per_graphic_over_batched"] = perGraphicSubmit / batchedSubmit;
}
BENCHMARK(BM_UiBatchedVersusOneCallPerGraphic)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
