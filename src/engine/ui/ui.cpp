#include "engine/ui/ui.h"

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_renderer.h"

namespace engine {

namespace {

// Parents first, so each child's anchors see its parent's final size; inactive objects
// too, so a panel shown later is already in place.
void LayoutTree(SceneObject& object) {
    if (object.IsDestroyPending()) return;
    if (UiRect* rect = object.Get<UiRect>()) rect->SyncLayout();
    for (SceneObject* child : object.Children()) LayoutTree(*child);
}

}  // namespace

// The canvas is placed every pass (something may have moved it); the tree below only after a
// change that can move rectangles, so a frame in which nothing changed costs a few compares.
void Ui::Layout(World& world) {
    for (Canvas* canvas : Canvas::RootCanvases(world)) {
        canvas->ApplyLayout();
        if (!canvas->NeedsLayout()) continue;
        LayoutTree(canvas->Object());
        canvas->MarkLaidOut();
    }
}

void Ui::Install(World& world, std::shared_ptr<UiRenderer> renderer) {
    if (!renderer) renderer = std::make_shared<UiRenderer>();
    world.AddStageHook(FrameStage::Pointer, [](World& w) {
        Layout(w);
        PointerRouter::Of(w).Process();
    });
    // Laid out again before drawing: tweens and OnAfterFrame may have moved rectangles since.
    world.AddStageHook(
        FrameStage::Render,
        [renderer](World& w) {
            Layout(w);
            renderer->DrawWorld(w);
        },
        StagePriority::kScreens);
}

}  // namespace engine
