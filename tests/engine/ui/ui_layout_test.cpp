/*
 * Checks where rectangles land on screen at several window sizes, how anchored positions and
 * transforms follow each other, and how group alpha and interactability combine down a tree. A
 * test builds a UiScene for a window size, adds rectangles with Rect and reads them back in screen
 * pixels, mostly after Ui::Layout has placed them. Anchored positions and sizes are in canvas
 * units, so expected pixels are units times the canvas scale. A changed window size reaches the
 * rectangles through another layout pass.
 */
#include <gtest/gtest.h>

#include "engine/ui/ui_group.h"
#include "ui_test_scene.h"

using namespace engine;
using engine::test::RectSpec;
using engine::test::UiScene;

namespace {

void ExpectNear(glm::vec2 actual, glm::vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

struct LayoutCase {
    const char* name;
    int width, height;
    RectSpec spec;
    glm::vec2 bottomLeft;  // expected screen corners
    glm::vec2 topRight;
};

// Adds nothing of its own; it only carries a LayoutCase into the parameterised test.
class LayoutAtWindowSize : public ::testing::TestWithParam<LayoutCase> {};

// Corners run bottom-left, top-left, top-right, so indices 0 and 2 are opposite corners and fix
// both position and size of an unrotated rectangle.
TEST_P(LayoutAtWindowSize, CornersLandWhereTheAnchorsSay) {
    const LayoutCase& c = GetParam();
    UiScene scene(c.width, c.height);
    SceneObject& object = scene.Rect("Element", c.spec);
    Ui::Layout(scene.world);
    const auto corners = object.Get<UiRect>()->WorldCorners();
    ExpectNear(corners[0], c.bottomLeft, std::string(c.name) + " bottom-left");
    ExpectNear(corners[2], c.topRight, std::string(c.name) + " top-right");
}

// Reference 1080 × 1920. At 540 × 960 one unit is 0.5 px; at 1080 × 1080 the height is
// matched (0.5625 px a unit) and the canvas is 1920 units wide.
const RectSpec kTopRight{{1, 1}, {1, 1}, {1, 1}, {-50, -50}, {100, 100}};
// With both anchors at one point the last pair is the full size: at 0.5 px a unit, 200 × 100 units
// make 100 × 50 px around (270, 480).
const RectSpec kCentred{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}};
// With the anchors apart the last pair is added to the span between them: 1080 - 100 = 980 units
// wide and 1920 - 200 = 1720 tall, or 490 × 860 px at half scale.
const RectSpec kStretched{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -200}};
const RectSpec kBottomBar{{0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {0, 160}};

INSTANTIATE_TEST_SUITE_P(
    TwoWindows, LayoutAtWindowSize,
    ::testing::Values(
        LayoutCase{"top-right portrait", 540, 960, kTopRight, {465, 885}, {515, 935}},
        LayoutCase{"top-right square", 1080, 1080, kTopRight, {995.625f, 995.625f}, {1051.875f, 1051.875f}},
        LayoutCase{"centred portrait", 540, 960, kCentred, {220, 455}, {320, 505}},
        LayoutCase{"centred square", 1080, 1080, kCentred, {483.75f, 511.875f}, {596.25f, 568.125f}},
        LayoutCase{"stretched portrait", 540, 960, kStretched, {25, 50}, {515, 910}},
        LayoutCase{"stretched square", 1080, 1080, kStretched, {28.125f, 56.25f}, {1051.875f, 1023.75f}},
        LayoutCase{"bottom bar portrait", 540, 960, kBottomBar, {0, 20}, {540, 100}},
        LayoutCase{"bottom bar square", 1080, 1080, kBottomBar, {0, 22.5f}, {1080, 112.5f}}),
    [](const auto& info) {
        // GoogleTest rejects spaces and hyphens in a parameter name, so "top-right portrait"
        // becomes "top_right_portrait". Names must also stay unique within the suite.
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ' || ch == '-') ch = '_';
        return name;
    });

TEST(UiLayout, CanvasMatchModesChooseTheScale) {
    struct Case {
        CanvasMatch match;
        int width, height;
        float scale;
    };
    // Fit takes the smaller of width / 1080 and height / 1920: 2160 × 1920 gives min(2, 1) = 1. A
    // window of no size must give 1, not 0.
    const Case cases[] = {{CanvasMatch::Fit, 540, 960, 0.5f},         {CanvasMatch::Fit, 1080, 1080, 0.5625f},
                          {CanvasMatch::Fit, 2160, 1920, 1.0f},       {CanvasMatch::Width, 1080, 1080, 1.0f},
                          {CanvasMatch::Height, 1080, 1080, 0.5625f}, {CanvasMatch::Fit, 0, 0, 1.0f}};
    for (const Case& c : cases) {
        UiScene scene(c.width, c.height);
        scene.canvas->SetMatch(c.match);
        EXPECT_FLOAT_EQ(scene.canvas->ScaleFactor(), c.scale) << c.width << "x" << c.height;
    }
}

TEST(UiLayout, ChildOfStretchedParentFollowsAResize) {
    UiScene scene(540, 960);
    SceneObject& panel = scene.Rect("Panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    SceneObject& corner = scene.Rect("Corner", {{0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 50}}, &panel);
    Ui::Layout(scene.world);
    ExpectNear(corner.Get<UiRect>()->WorldCorners()[1], {5, 955}, "top-left before");
    Screen::SetSize(1080, 1080);
    Ui::Layout(scene.world);
    // The 10 unit inset is now 10 × 0.5625 = 5.625 px, measured from the new top edge at 1080.
    ExpectNear(corner.Get<UiRect>()->WorldCorners()[1], {5.625f, 1074.375f}, "top-left after");
    ExpectNear(corner.Get<UiRect>()->AnchoredPosition(), {10, -10}, "anchored position kept");
}

TEST(UiLayout, MovingTheTransformMovesTheAnchoredPosition) {
    UiScene scene(540, 960);
    SceneObject& coin = scene.Rect("Coin", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {50, 50}});
    Ui::Layout(scene.world);
    ExpectNear(glm::vec2(coin.GetTransform().Position()), {320, 480}, "world is screen pixels");
    // A tween moving the world position (screen pixels) shows in the anchored position...
    coin.GetTransform().SetPosition({270, 580, 0});
    // The x offset from the centre (270, 480) is gone, and 100 px up at 0.5 px a unit is 200
    // units.
    ExpectNear(coin.Get<UiRect>()->AnchoredPosition(), {0, 200}, "after a world move");
    // ...and survives the next layout pass and a window resize.
    Ui::Layout(scene.world);
    Screen::SetSize(1080, 1920);
    Ui::Layout(scene.world);
    // At scale 1 the 200 units are 200 px above the new centre (540, 960).
    ExpectNear(glm::vec2(coin.GetTransform().Position()), {540, 1160}, "after resize");
}

TEST(UiLayout, SetAnchoredYKeepsXAndMovesAtOnce) {
    UiScene scene(1080, 1920);
    SceneObject& pointer =
        scene.Rect("Pointer", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, 40}, {10, 10}});
    // No layout pass follows, so the setter itself has to move the transform: (540, 960) + (30,
    // -60) = (570, 900).
    pointer.Get<UiRect>()->SetAnchoredY(-60);
    ExpectNear(pointer.Get<UiRect>()->AnchoredPosition(), {30, -60}, "anchored");
    ExpectNear(glm::vec2(pointer.GetTransform().Position()), {570, 900}, "moved without a layout pass");
}

TEST(UiLayout, ScaleAndRotationApplyToTheRectangle) {
    UiScene scene(1080, 1920);
    SceneObject& box = scene.Rect("Box", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
    box.GetTransform().SetLocalScale({2, 2, 1});
    Ui::Layout(scene.world);
    ExpectNear(box.Get<UiRect>()->WorldCorners()[0], {340, 860}, "scaled about the pivot");
    box.GetTransform().SetLocalScale({1, 1, 1});
    box.GetTransform().SetLocalEulerDegrees({0, 0, 90});
    // Read without another pass: corners come from the current transform. After the turn corner 0
    // is no longer the bottom-left one, hence the absolute differences below.
    const auto corners = box.Get<UiRect>()->WorldCorners();
    // A quarter turn makes the 200 × 100 box 100 wide and 200 tall.
    EXPECT_NEAR(std::abs(corners[0].x - corners[2].x), 100.0f, 1e-3f);
    EXPECT_NEAR(std::abs(corners[0].y - corners[2].y), 200.0f, 1e-3f);
    glm::vec2 lo, hi;
    box.Get<UiRect>()->ScreenBounds(lo, hi);
    ExpectNear(lo, {490, 860}, "bounds min");
    ExpectNear(hi, {590, 1060}, "bounds max");
    // Each point tells the turned box from the unturned one: (540, 1040) lies only in the turned
    // box, (620, 960) only in the unturned one.
    EXPECT_TRUE(box.Get<UiRect>()->ContainsScreenPoint({540, 1040}));
    EXPECT_FALSE(box.Get<UiRect>()->ContainsScreenPoint({620, 960}));
}

TEST(UiGroupTest, AlphaMultipliesAndInteractableInheritsDownTheTree) {
    UiScene scene;
    SceneObject& outer = scene.Rect("Outer", {});
    SceneObject& inner = scene.Rect("Inner", {}, &outer);
    SceneObject& leaf = scene.Rect("Leaf", {}, &inner);
    auto& outerGroup = outer.Add<UiGroup>();
    auto& innerGroup = inner.Add<UiGroup>();
    outerGroup.SetAlpha(0.5f);
    innerGroup.SetAlpha(0.6f);
    EXPECT_FLOAT_EQ(UiGroup::EffectiveAlpha(leaf), 0.3f);
    // Clamped to 1, so only the outer 0.5 remains in the product.
    innerGroup.SetAlpha(7.0f);  // clamped
    EXPECT_FLOAT_EQ(UiGroup::EffectiveAlpha(leaf), 0.5f);
    EXPECT_TRUE(UiGroup::EffectiveInteractable(leaf));
    outerGroup.SetInteractable(false);
    EXPECT_FALSE(UiGroup::EffectiveInteractable(leaf));
    outerGroup.SetEnabled(false);  // a disabled group no longer counts
    EXPECT_TRUE(UiGroup::EffectiveInteractable(leaf));
    EXPECT_FLOAT_EQ(UiGroup::EffectiveAlpha(leaf), 1.0f);
}

}  // namespace
