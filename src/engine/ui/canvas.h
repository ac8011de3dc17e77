#pragma once
// The root of a UI tree: lays its subtree out on the window with a reference
// resolution (portrait 1080 × 1920 by default) scaled to fit, and is drawn after the
// 3D scene, in ascending sort order with other canvases.
//
// The canvas object's Transform is set by the canvas (a canvas is a root object): its
// world space is screen pixels, bottom-left origin, and one canvas unit is ScaleFactor()
// pixels. The canvas object also gets a UiRect when the file gives it none.
//
// Data file fields (all optional):
//   "referenceResolution": [w, h]   default [1080, 1920]
//   "match": "Fit" | "Width" | "Height"   default "Fit": the whole reference area stays
//            visible (height matched on wide windows, width on narrow ones)
//   "sortOrder": n                  default 0; higher canvases draw on top and are hit first
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/data/type_description.h"

namespace engine {

class UiRenderer;

enum class CanvasMatch { Fit, Width, Height };

template <>
struct FieldTraits<CanvasMatch> {
    static void Read(const nlohmann::json& j, CanvasMatch& out, ReadContext& ctx);
};

class Canvas : public Component {
public:
    static void Describe(Describer<Canvas>& d);  // the data file fields listed above

    glm::vec2 ReferenceResolution() const {
        return m_referenceResolution;
    }                                                      // the layout's design size in units
    void SetReferenceResolution(glm::vec2 resolution);     // applies at the next layout pass
    CanvasMatch Match() const { return m_match; }          // how the reference area is fitted
    void SetMatch(CanvasMatch match);                      // applies at the next layout pass
    int SortOrder() const { return m_sortOrder; }          // higher draws later and is hit first
    void SetSortOrder(int order) { m_sortOrder = order; }  // takes effect from the next frame

    float ScaleFactor() const;     // screen pixels per canvas unit for the current window; > 0
    glm::vec2 CanvasSize() const;  // the window in canvas units
    void ApplyLayout();            // places the canvas object on the screen (layout pass)
    // Whether rectangles below may have moved since MarkLaidOut: a layout change anywhere
    // (UiRect::LayoutVersion) or another window size. The layout pass skips the tree otherwise.
    bool NeedsLayout() const;
    void MarkLaidOut();               // the layout pass has just brought the whole tree in line
    void Draw(UiRenderer& renderer);  // draws this canvas's subtree now

    // Converts a window position (pixels, origin top-left, y down) to UI world space.
    static glm::vec2 WindowToScreen(glm::vec2 windowPixels);
    // The active and enabled canvases of `world` that are not inside another canvas, lowest
    // sort order first (equal orders: in the order of the world's roots). Kept as canvases
    // are enabled and disabled, so the frame does not search the whole scene for them.
    static std::vector<Canvas*> RootCanvases(const World& world);

    Canvas();
    ~Canvas() override;

protected:
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    glm::vec2 m_referenceResolution{1080.0f, 1920.0f};
    CanvasMatch m_match = CanvasMatch::Fit;
    int m_sortOrder = 0;
    std::uint64_t m_laidOutVersion = 0;  // 0: never laid out
    glm::ivec2 m_laidOutScreen{-1, -1};
};

}  // namespace engine
