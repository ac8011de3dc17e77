#pragma once
// The rectangle of a UI object inside its parent's rectangle: anchors, pivot, anchored
// position and size, so a layout holds at any window size.
// Responsible for: the rectangle's size and corners, keeping the object's Transform local
// position in step with the anchored position (both ways: a tween may move either), and
// hit tests of screen points against the drawn (scaled, rotated) rectangle.
//
// Units are canvas units (the reference resolution); world space of the UI is screen
// pixels with the origin at the bottom-left corner and y up. The rectangle is relative to
// the pivot, which sits at the object's local position.
//
// Data file fields (all optional):
//   "anchorMin": [x, y]          default [0.5, 0.5]; 0..1 of the parent's rectangle
//   "anchorMax": [x, y]          default [0.5, 0.5]
//   "pivot": [x, y]              default [0.5, 0.5]; 0..1 of this rectangle
//   "anchoredPosition": [x, y]   default [0, 0]; pivot relative to the anchors' reference point
//   "sizeDelta": [w, h]          default [100, 100]; size added to the anchors' span
// The object's "transform" position is replaced by the anchored position; its rotation and
// scale apply to the drawn rectangle and to its children.
#include <array>
#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/data/type_description.h"

namespace engine {

class Canvas;

class UiRect : public Component {
public:
    UiRect();
    ~UiRect() override;
    static void Describe(Describer<UiRect>& d);  // the data file fields listed above

    // Counts changes that can move rectangles other than the one changed: a rectangle or canvas
    // made, removed, enabled or disabled, anchors, pivot or size set, a canvas's scaling set.
    // The layout pass runs only when it (or the window size) moved since the pass before.
    static std::uint64_t LayoutVersion() { return s_layoutVersion; }
    static void MarkLayoutChanged() { ++s_layoutVersion; }

    glm::vec2 AnchorMin() const { return m_anchorMin; }  // 0..1 of the parent's rectangle
    glm::vec2 AnchorMax() const { return m_anchorMax; }  // 0..1 of the parent's rectangle
    glm::vec2 Pivot() const { return m_pivot; }          // 0..1 of this rectangle
    glm::vec2 SizeDelta() const { return m_sizeDelta; }  // size beyond the anchors' span, in units
    void SetAnchorMin(glm::vec2 anchor);                 // keeps the anchored position
    void SetAnchorMax(glm::vec2 anchor);                 // keeps the anchored position
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 pivot);          // keeps the anchored position (the rectangle moves)
    void SetSizeDelta(glm::vec2 sizeDelta);  // keeps the anchored position

    // The pivot's offset from the anchors' reference point, including moves of the
    // Transform made since the last layout (a position tween, a shake).
    glm::vec2 AnchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 position);  // moves the Transform at once
    void SetAnchoredX(float x);
    void SetAnchoredY(float y);

    glm::vec2 Size() const;  // width and height in canvas units, from the parent's current size
    // The rectangle in this object's local space: min corner (relative to the pivot) and size.
    glm::vec2 LocalMin() const { return -m_pivot * Size(); }
    // Corners in UI world space (screen pixels): bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec2, 4> WorldCorners() const;
    // The axis-aligned box around the drawn corners in screen pixels: min corner and max corner.
    void ScreenBounds(glm::vec2& min, glm::vec2& max) const;
    bool ContainsScreenPoint(glm::vec2 screen) const;  // through the object's full world matrix

    UiRect* ParentRect() const;  // the parent object's UiRect, or nullptr
    // Brings the Transform in line with the anchors after the parent resized or the
    // Transform was moved; the UI layout pass calls it, parents first, after a layout change.
    void SyncLayout();
    // The Canvas on this object, or nullptr; looked up once per layout change, not per call.
    Canvas* OwnCanvas() const;

    // Rectangle of the parent in the parent's local space (min corner and size); the screen
    // in pixels for a rectangle with no UI parent.
    void ParentArea(glm::vec2& min, glm::vec2& size) const;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    // Who this rectangle measures against, found once per layout change rather than per call.
    struct Links {
        std::uint64_t version = 0;  // LayoutVersion they were found at; 0: never
        const SceneObject* parentObject = nullptr;
        UiRect* parentRect = nullptr;
        Canvas* canvas = nullptr;
    };
    const Links& CurrentLinks() const;

    glm::vec2 AnchorReference() const;  // where a zero anchored position puts the pivot
    void WriteTransform(glm::vec2 reference);

    glm::vec2 m_anchorMin{0.5f};
    glm::vec2 m_anchorMax{0.5f};
    glm::vec2 m_pivot{0.5f};
    glm::vec2 m_anchoredPosition{0.0f};
    glm::vec2 m_sizeDelta{100.0f};

    // What the last layout wrote, to tell our own writes from moves by others.
    bool m_bound = false;
    glm::vec2 m_boundReference{0.0f};
    glm::vec2 m_boundLocal{0.0f};
    const SceneObject* m_boundParent = nullptr;

    mutable Links m_links;
    static inline std::uint64_t s_layoutVersion = 1;
};

}  // namespace engine
