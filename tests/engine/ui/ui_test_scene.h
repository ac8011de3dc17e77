#pragma once
// Small UI trees built in code for the UI tests: a canvas on a world at a chosen window
// size, and rectangles under it placed by anchors, pivot, position and size.
#include <glm/glm.hpp>
#include <string>

#include "engine/core/world.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_rect.h"

namespace engine::test {

struct RectSpec {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f};
};

class UiScene {
public:
    explicit UiScene(int width = 540, int height = 960) {
        Screen::SetSize(width, height);
        PointerRouter::Of(world).SetMultiTouch(true);
        canvasObject = &world.CreateObject("Canvas");
        canvas = &canvasObject->Add<Canvas>();
    }

    // A new object with a UiRect under `parent` (the canvas when null).
    SceneObject& Rect(const std::string& name, const RectSpec& spec, SceneObject* parent = nullptr) {
        SceneObject& object = world.CreateObject(name, parent ? parent : canvasObject);
        UiRect& rect = object.Add<UiRect>();
        rect.SetAnchors(spec.anchorMin, spec.anchorMax);
        rect.SetPivot(spec.pivot);
        rect.SetSizeDelta(spec.size);
        rect.SetAnchoredPosition(spec.position);
        return object;
    }

    // Pointer samples in window pixels (origin top-left), handled as the pointer stage would.
    void Down(glm::vec2 window, int finger = 0) { Push(PointerKind::Down, window, finger); }
    void Move(glm::vec2 window, int finger = 0) { Push(PointerKind::Move, window, finger); }
    void Up(glm::vec2 window, int finger = 0) { Push(PointerKind::Up, window, finger); }
    void Push(PointerKind kind, glm::vec2 window, int finger) {
        PointerRouter::Of(world).Push({kind, finger, window});
        Ui::Layout(world);
        PointerRouter::Of(world).Process();
    }

    World world;
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace engine::test
