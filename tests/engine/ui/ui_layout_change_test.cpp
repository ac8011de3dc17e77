// The layout pass walks a canvas's tree only after something that can move rectangles: every
// such change must be noticed, or an element stays where the old layout put it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ui_test_scene.h"

using namespace engine;
using engine::test::RectSpec;
using engine::test::UiScene;

namespace {

// 540 × 960 window, reference 1080 × 1920: one canvas unit is half a pixel. A stretched panel
// fills the canvas; the badge sits in its top-right corner, 100 × 100 units.
struct BadgeScene {
    BadgeScene()
        : scene(540, 960),
          panel(scene.Rect("Panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}})),
          other(scene.Rect("Other", {{0, 0}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}})),
          badge(scene.Rect("Badge", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100}}, &panel)) {
        Ui::Layout(scene.world);
    }

    UiScene scene;
    SceneObject& panel;
    SceneObject& other;  // the lower-left quarter of the canvas
    SceneObject& badge;
};

struct ChangeCase {
    const char* name;
    std::function<void(BadgeScene&)> change;
    glm::vec2 bottomLeft;  // the badge's screen corners after the next pass
    glm::vec2 topRight;
};

TEST(LayoutChange, EveryChangeThatMovesRectanglesIsLaidOutAtTheNextPass) {
    const ChangeCase cases[] = {
        {"parent resized",
         [](BadgeScene& f) {
             f.panel.Get<UiRect>()->SetSizeDelta({-200, -200});
         },
         {440, 860},
         {490, 910}},
        {"parent anchors",
         [](BadgeScene& f) {
             f.panel.Get<UiRect>()->SetAnchors({0, 0}, {0.5f, 0.5f});
         },
         {220, 430},
         {270, 480}},
        {"window resized", [](BadgeScene&) { Screen::SetSize(1080, 1920); }, {980, 1820}, {1080, 1920}},
        {"canvas reference",
         [](BadgeScene& f) {
             f.scene.canvas->SetReferenceResolution({540, 960});
         },
         {440, 860},
         {540, 960}},
        {"canvas match",
         [](BadgeScene& f) {
             Screen::SetSize(1080, 960);  // wide: Fit matches the height, Width the width
             Ui::Layout(f.scene.world);
             f.scene.canvas->SetMatch(CanvasMatch::Width);
         },
         {980, 860},
         {1080, 960}},
        {"moved to another parent while hidden",
         [](BadgeScene& f) {
             f.badge.SetActive(false);
             f.badge.SetParent(&f.other, false);
             f.badge.SetActive(true);
         },
         {220, 430},
         {270, 480}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        BadgeScene fixture;
        ASSERT_FALSE(fixture.scene.canvas->NeedsLayout());
        c.change(fixture);
        EXPECT_TRUE(fixture.scene.canvas->NeedsLayout());
        Ui::Layout(fixture.scene.world);
        EXPECT_FALSE(fixture.scene.canvas->NeedsLayout());
        const auto corners = fixture.badge.Get<UiRect>()->WorldCorners();
        EXPECT_NEAR(corners[0].x, c.bottomLeft.x, 1e-3f);
        EXPECT_NEAR(corners[0].y, c.bottomLeft.y, 1e-3f);
        EXPECT_NEAR(corners[2].x, c.topRight.x, 1e-3f);
        EXPECT_NEAR(corners[2].y, c.topRight.y, 1e-3f);
    }
}

// A rectangle built under a hidden panel gets no OnCreated yet; only the pass places it.
TEST(LayoutChange, RectangleAddedUnderAHiddenPanelIsPlacedByTheNextPass) {
    BadgeScene f;
    UiScene& scene = f.scene;
    SceneObject& hidden = scene.Rect("Hidden", {{0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}});
    hidden.SetActive(false);
    Ui::Layout(scene.world);
    SceneObject& icon = scene.world.CreateObject("Icon", &hidden);
    icon.Add<UiRect>();  // centred in its parent by default
    EXPECT_TRUE(scene.canvas->NeedsLayout());
    Ui::Layout(scene.world);
    EXPECT_NEAR(icon.GetTransform().LocalPosition().x, 540.0f, 1e-3f);
    EXPECT_NEAR(icon.GetTransform().LocalPosition().y, 960.0f, 1e-3f);
}

// A pass with nothing changed leaves every rectangle, and a position a tween set, alone.
TEST(LayoutChange, PassWithNothingChangedKeepsTweenedPositions) {
    BadgeScene f;
    UiScene& scene = f.scene;
    SceneObject& badge = f.badge;
    EXPECT_FALSE(scene.canvas->NeedsLayout());
    badge.GetTransform().SetLocalPosition({-30, -40, 0});
    Ui::Layout(scene.world);
    EXPECT_FALSE(scene.canvas->NeedsLayout());
    EXPECT_NEAR(badge.Get<UiRect>()->AnchoredPosition().x, -30.0f - 540.0f, 1e-3f);
    EXPECT_NEAR(badge.GetTransform().LocalPosition().y, -40.0f, 1e-3f);
    // A later change still keeps the move: the badge follows its resized parent from there.
    f.panel.Get<UiRect>()->SetSizeDelta({-200, -200});
    Ui::Layout(scene.world);
    const glm::vec2 anchored = badge.Get<UiRect>()->AnchoredPosition();
    EXPECT_NEAR(anchored.x, -570.0f, 1e-3f);
    EXPECT_NEAR(anchored.y, -1000.0f, 1e-3f);
    EXPECT_NEAR(badge.GetTransform().LocalPosition().x, 440.0f - 570.0f, 1e-3f);
    EXPECT_NEAR(badge.GetTransform().LocalPosition().y, 860.0f - 1000.0f, 1e-3f);
}

}  // namespace
