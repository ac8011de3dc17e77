#pragma once
// Hooks the UI into a world's frame loop: the layout pass and pointer routing at the
// pointer stage, and the layout pass and drawing of every canvas at the render stage.
// Call Install after the 3D renderer has attached its own render hook, so the UI is
// drawn over the scene.
#include <memory>

namespace engine {

class UiRenderer;
class World;

class Ui {
public:
    // Attaches the hooks; `renderer` draws (nullptr: a renderer owned by the hooks). Safe
    // to call once per world.
    static void Install(World& world, std::shared_ptr<UiRenderer> renderer = nullptr);
    // Brings every UiRect of every canvas in line with its anchors and the window size; walks a
    // canvas's tree only when a layout change or a new window size may have moved something
    // (UiRect::LayoutVersion). Moving an element to another parent is seen when it is shown or
    // hidden, or at the next other change; the element itself keeps its place either way.
    static void Layout(World& world);
};

}  // namespace engine
