/*
 * Feeds synthetic finger samples into a UI scene and compares the ordered log of handler
 * notifications with the exact sequence expected. The scene helpers take window pixels, and
 * handlers append to a log held by the fixture, so the order between different elements is checked
 * as well. Elements are built in drawing order, samples follow, and the log is compared
 * afterwards. The later tests put a button in the handler's place and count listener runs instead.
 * Where the frame itself matters, samples are pushed to a world's own router and wait there until
 * the frame's pointer stage.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/hook_error.h"
#include "engine/device/device.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/ui_group.h"
#include "ui_test_scene.h"

using namespace engine;
using engine::test::RectSpec;
using engine::test::UiScene;

namespace {

// Writes every notification as "name:event" with the data a handler would read.
class Recorder : public Component, public PointerHandler {
public:
    // The log is borrowed, and several recorders may share it, so entries from different elements
    // fall into one order. The fixture destroys its log before its scene, so a recorder must not
    // write while the world is being torn down.
    Recorder(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    // Full copies of the drag events, because the log keeps only names; the n-th entry belongs to
    // this recorder's n-th ":drag" line.
    std::vector<PointerEventData> drags;

    void OnPointerDown(const PointerEventData&) override { m_log.push_back(m_name + ":down"); }
    void OnPointerUp(const PointerEventData&) override { m_log.push_back(m_name + ":up"); }
    void OnPointerClick(const PointerEventData&) override { m_log.push_back(m_name + ":click"); }
    void OnBeginDrag(const PointerEventData&) override { m_log.push_back(m_name + ":begin"); }
    void OnDrag(const PointerEventData& data) override {
        m_log.push_back(m_name + ":drag");
        drags.push_back(data);
    }
    void OnEndDrag(const PointerEventData&) override { m_log.push_back(m_name + ":end"); }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

using Log = std::vector<std::string>;

// 1080 × 1920 window: canvas units are pixels; window y runs down from the top.
class PointerRouting : public ::testing::Test {
protected:
    PointerRouting() : scene(1080, 1920) {}

    // A full-screen image with a handler, as the game's input area is.
    Recorder& Area(const std::string& name, SceneObject* parent = nullptr) {
        // Anchors at opposite corners with a zero size stretch the element over its whole parent,
        // so it follows the canvas size without numbers of its own.
        SceneObject& o = scene.Rect(name, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, parent);
        // Alpha 0 makes the image invisible, yet it must still take hits: the tests expect presses
        // to reach this element.
        o.Add<Image>().SetColor(Color(1, 1, 1, 0));
        return o.Add<Recorder>(log, name);
    }
    // A 200 × 200 image centred on window point (540, 960), with a handler.
    Recorder& Box(const std::string& name, SceneObject* parent = nullptr) {
        // Both anchors sit at the parent's centre, so the last pair is the real size. On the full
        // canvas that covers x 440 to 640 and y 860 to 1060: (560, 960) is inside, while (900,
        // 960) and (100, 100) are outside.
        SceneObject& o =
            scene.Rect(name, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}}, parent);
        o.Add<Image>();
        return o.Add<Recorder>(log, name);
    }

    UiScene scene;
    Log log;
};

TEST_F(PointerRouting, PressGoesToTheTopmostElementOnly) {
    Area("area");
    Box("box");  // added later: drawn on top
    scene.Down({540, 960});
    scene.Up({540, 960});
    scene.Down({100, 100});  // outside the box: the area below gets it
    scene.Up({100, 100});
    EXPECT_EQ(log, (Log{"box:down", "box:up", "box:click", "area:down", "area:up", "area:click"}));
}

// The icon has an image but no handler. It lies over the centre of the box, so the hit lands on it
// and the search for a handler goes up through its parents until it finds the box's.
TEST_F(PointerRouting, HitOnAChildBubblesToTheNearestHandler) {
    Recorder& box = Box("box");
    SceneObject& icon =
        scene.Rect("Icon", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50}}, &box.Object());
    icon.Add<Image>();
    scene.Down({540, 960});
    EXPECT_EQ(log, (Log{"box:down"}));
}

// Both boxes cover the same point on different canvases, so only the sort order, 5 against 1,
// decides which one is pressed.
TEST_F(PointerRouting, HigherSortOrderCanvasIsHitFirst) {
    Recorder& low = Box("low");
    SceneObject& otherCanvas = scene.world.CreateObject("Overlay");
    otherCanvas.Add<Canvas>().SetSortOrder(5);
    Recorder& high = Box("high", &otherCanvas);
    scene.canvas->SetSortOrder(1);
    (void)low;
    (void)high;
    scene.Down({540, 960});
    EXPECT_EQ(log, (Log{"high:down"}));
}

// With equal sort orders the canvas created later wins. Deactivating it must take the whole canvas
// out of hit testing, so the next press at the same point reaches the first box.
TEST_F(PointerRouting, EqualSortOrderLaterCanvasIsOnTopUntilDeactivated) {
    Box("first");
    SceneObject& laterCanvas = scene.world.CreateObject("Later");
    laterCanvas.Add<Canvas>();
    Box("later", &laterCanvas);
    scene.Down({540, 960});
    scene.Up({540, 960});
    laterCanvas.SetActive(false);
    scene.Down({540, 960});
    EXPECT_EQ(log, (Log{"later:down", "later:up", "later:click", "first:down"}));
    // Only active root canvases are listed: two exist here, and the deactivated one is not
    // counted.
    EXPECT_EQ(Canvas::RootCanvases(scene.world).size(), 1u);
}

// A blocking group swallows a press over its rectangle even without an image, while a passing
// group lets the press through even where it has one. The overlay has no handler, so a swallowed
// press shows up as an empty log, not as an entry under another name.
TEST_F(PointerRouting, GroupsBlockOrPassPointers) {
    struct Case {
        const char* name;
        bool blocks;
        bool withImage;
        bool reachesArea;
    };
    const Case cases[] = {
        {"blocking group without image stops the press", true, false, false},
        {"blocking group at alpha 0 with image stops the press", true, true, false},
        {"passing group lets the press through its image", false, true, true},
    };
    for (const Case& c : cases) {
        // Each case gets a scene and log of its own; in a shared scene the overlays would pile up
        // and an earlier one could block a later case.
        UiScene local(1080, 1920);
        Log localLog;
        SceneObject& area = local.Rect("area", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        area.Add<Image>();
        area.Add<Recorder>(localLog, "area");
        SceneObject& overlay = local.Rect("overlay", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        auto& group = overlay.Add<UiGroup>();
        // Alpha is 0 in all the cases, so the blocking flag alone makes the difference between
        // them.
        group.SetAlpha(0.0f);
        group.SetBlocksPointer(c.blocks);
        if (c.withImage) overlay.Add<Image>();
        local.Down({540, 960});
        local.Up({540, 960});
        const Log expected = c.reachesArea ? Log{"area:down", "area:up", "area:click"} : Log{};
        EXPECT_EQ(localLog, expected) << c.name;
    }
}

TEST_F(PointerRouting, InactiveAndNonRaycastElementsAreNotHit) {
    Area("area");
    Recorder& box = Box("box");
    box.Object().SetActive(false);
    scene.Down({540, 960});
    scene.Up({540, 960});
    // The box is made active again first, so that the second press depends on the raycast flag
    // alone.
    box.Object().SetActive(true);
    box.Object().Get<Image>()->SetRaycastTarget(false);
    scene.Down({540, 960});
    EXPECT_EQ(log, (Log{"area:down", "area:up", "area:click", "area:down"}));
}

// The move that crosses the threshold sends both the begin and the first drag. On release the
// order is up, click, end: a drag does not cancel the click as long as the finger lifts over the
// pressed element.
TEST_F(PointerRouting, DragBeginsAtTheThresholdAndReportsMovementSinceTheLastDrag) {
    Recorder& area = Area("area");
    scene.Down({500, 1000});
    scene.Move({505, 1000});  // 5 px: below the 10 px threshold
    scene.Move({512, 1000});  // 12 px from the press: the drag begins
    scene.Move({520, 990});
    scene.Up({520, 990});
    EXPECT_EQ(
        log, (Log{"area:down", "area:begin", "area:drag", "area:drag", "area:up", "area:click", "area:end"}));
    // Stops the test here on a wrong count, since the checks below index into the list.
    ASSERT_EQ(area.drags.size(), 2u);
    // Positions are in screen space (y up): window y 1000 is screen y 920, window 990 is 930.
    EXPECT_EQ(area.drags[0].position, glm::vec2(512, 920));
    // The 5 px move that sent nothing is not lost: 512 - 500 gives 12, not the 7 since the
    // previous sample. The next delta counts from this drag: 520 - 512 = 8 and 930 - 920 = 10.
    EXPECT_EQ(area.drags[0].delta, glm::vec2(12, 0));  // since the press: the first notification
    EXPECT_EQ(area.drags[1].position, glm::vec2(520, 930));
    EXPECT_EQ(area.drags[1].delta, glm::vec2(8, 10));
    EXPECT_EQ(area.drags[1].pressPosition, glm::vec2(500, 920));
}

// The move is 3 px across and 4 px down, a distance of 5, which is under the threshold of 10.
TEST_F(PointerRouting, PressAndReleaseWithoutMovementSendsNoDrag) {
    Area("area");
    scene.Down({300, 300});
    scene.Move({303, 304});  // within the threshold
    scene.Up({303, 304});
    EXPECT_EQ(log, (Log{"area:down", "area:up", "area:click"}));
}

// The pressed element keeps receiving the finger's events wherever it goes, so the area logs
// nothing. There is no click because the element under the release differs from the pressed one,
// but the up and the end still arrive.
TEST_F(PointerRouting, DragStaysWithThePressedElementAndClickNeedsTheSameElement) {
    Area("area");
    Box("box");
    scene.Down({540, 960});  // on the box
    scene.Move({100, 100});  // far outside it
    scene.Up({100, 100});    // released over the area
    EXPECT_EQ(log, (Log{"box:down", "box:begin", "box:drag", "box:up", "box:end"}));
}

// Leaving the element does not cancel the click; only the place of release counts. The move back
// to x 560 is just 20 px from the press, yet it is still reported because the drag has already
// begun.
TEST_F(PointerRouting, ReleaseBackOverThePressedElementClicks) {
    Box("box");
    scene.Down({540, 960});
    scene.Move({900, 960});
    scene.Move({560, 960});
    scene.Up({560, 960});
    EXPECT_EQ(log, (Log{"box:down", "box:begin", "box:drag", "box:drag", "box:up", "box:click", "box:end"}));
}

TEST_F(PointerRouting, SecondFingerIsIgnoredWithMultiTouchOff) {
    Recorder& area = Area("area");
    Device::SetMultiTouchEnabled(false);  // as the ball's zone component does when it starts
    EXPECT_FALSE(PointerRouter::Of(scene.world).MultiTouch());
    scene.Down({100, 100}, 0);
    // Finger 0 still holds its press, so all three samples of finger 1 are dropped, not queued for
    // later. Finger 0 then goes on undisturbed and its 50 px move begins a drag.
    scene.Down({900, 900}, 1);
    scene.Move({900, 1200}, 1);
    scene.Up({900, 1200}, 1);
    scene.Move({150, 100}, 0);
    scene.Up({150, 100}, 0);
    EXPECT_EQ(log, (Log{"area:down", "area:begin", "area:drag", "area:up", "area:click", "area:end"}));
    ASSERT_EQ(area.drags.size(), 1u);
    EXPECT_EQ(area.drags[0].finger, 0);
    // Once the first finger has lifted, another finger may take over.
    log.clear();
    // The takeover does not depend on the finger's number: with no press held, finger 3 is
    // accepted just as finger 0 was.
    scene.Down({500, 500}, 3);
    EXPECT_EQ(log, (Log{"area:down"}));
}

// Nothing switches multi-touch on here, so the test relies on a new scene starting with it
// enabled. Each finger has its own press: finger 1 lifts and clicks while finger 0 is still down.
TEST_F(PointerRouting, SecondFingerIsSeenWithMultiTouchOn) {
    Area("area");
    scene.Down({100, 100}, 0);
    scene.Down({900, 900}, 1);
    scene.Up({900, 900}, 1);
    EXPECT_EQ(log, (Log{"area:down", "area:down", "area:up", "area:click"}));
}

TEST_F(PointerRouting, SamplesWaitForThePointerStage) {
    Area("area");
    Ui::Install(scene.world);
    // Pushing only queues the sample. No handler may run before the frame reaches its pointer
    // stage, which is why the log is checked on both sides of the frame.
    PointerRouter::Of(scene.world).Push({PointerKind::Down, 0, {10, 10}});
    EXPECT_TRUE(log.empty());
    scene.world.Frame(1.0f / 60.0f);
    EXPECT_EQ(log, (Log{"area:down"}));
}

// The router must drop its reference to a pressed object that has been destroyed. The move would
// be long enough to begin a drag and the release would send an up, but neither may be delivered.
TEST_F(PointerRouting, DestroyedPressTargetGetsNothingMore) {
    Recorder& box = Box("box");
    scene.Down({540, 960});
    scene.world.Destroy(box.Object());
    scene.world.Frame(1.0f / 60.0f);  // swept at the end of the frame
    scene.Move({900, 960});
    scene.Up({900, 960});
    EXPECT_EQ(log, (Log{"box:down"}));
}

// Presses belong to a world's router, not to the finger number alone. Both recorders write to one
// log, so the expected sequence also shows finger 0 being held in one world while it is pressed
// and released in the other.
TEST_F(PointerRouting, EachWorldRoutesOnlyTheSamplesPushedToIt) {
    Box("box");
    UiScene other(1080, 1920);
    SceneObject& otherBox =
        other.Rect("OtherBox", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}});
    otherBox.Add<Image>();
    otherBox.Add<Recorder>(log, "other");
    other.Down({540, 960});
    EXPECT_TRUE(PointerRouter::Of(other.world).IsPressed(0));
    EXPECT_FALSE(PointerRouter::Of(scene.world).IsPressed(0));
    // The same finger in this world starts a press of its own, and ends it alone.
    scene.Down({540, 960});
    scene.Up({540, 960});
    EXPECT_TRUE(PointerRouter::Of(other.world).IsPressed(0));
    other.Up({540, 960});
    EXPECT_EQ(log, (Log{"other:down", "box:down", "box:up", "box:click", "other:up", "other:click"}));
}

// Forgets every press from inside a notification, as a scene change might.
class Resetter : public Component, public PointerHandler {
public:
    int drags = 0;
    // Runs while the router is still delivering the current move, so the press record disappears
    // under a notification in progress.
    void OnBeginDrag(const PointerEventData&) override { PointerRouter::Of(GetWorld()).Reset(); }
    void OnDrag(const PointerEventData&) override { ++drags; }
};

// The first move is 100 px, enough to begin a drag. The router must finish that sample without
// relying on the press that was just forgotten, which leaves the count at 1.
TEST_F(PointerRouting, ResetInsideAHandlerForgetsThePressSafely) {
    SceneObject& area = scene.Rect("area", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    area.Add<Image>();
    Resetter& resetter = area.Add<Resetter>();
    scene.Down({100, 100});
    scene.Move({200, 100});  // begins the drag, which resets the router; this move's drag still arrives
    scene.Move({300, 100});  // the press is gone: nothing more
    EXPECT_EQ(resetter.drags, 1);
    EXPECT_FALSE(PointerRouter::Of(scene.world).IsPressed(0));
}

// Throws from the one notification it is told to, as a faulty click handler would.
class FaultyHandler : public Component, public PointerHandler {
public:
    explicit FaultyHandler(std::string failIn) : m_failIn(std::move(failIn)) {}
    void OnPointerDown(const PointerEventData&) override { Fail("OnPointerDown"); }
    void OnPointerUp(const PointerEventData&) override { Fail("OnPointerUp"); }
    void OnPointerClick(const PointerEventData&) override { Fail("OnPointerClick"); }
    void OnBeginDrag(const PointerEventData&) override { Fail("OnBeginDrag"); }
    void OnDrag(const PointerEventData&) override { Fail("OnDrag"); }
    void OnEndDrag(const PointerEventData&) override { Fail("OnEndDrag"); }

private:
    // Compares by content, so only the handler whose name was given throws; the exception text
    // must come back later as the cause message.
    void Fail(const char* hook) const {
        if (m_failIn == hook) throw std::runtime_error("handler broke");
    }
    std::string m_failIn;
};

TEST_F(PointerRouting, FaultInAHandlerNamesItsObjectComponentAndNotification) {
    for (const char* hook :
         {"OnPointerDown", "OnPointerUp", "OnPointerClick", "OnBeginDrag", "OnDrag", "OnEndDrag"}) {
        SCOPED_TRACE(hook);
        UiScene faulty(1080, 1920);
        // This scene gets just the one hook it needs, so the samples pushed below are processed
        // inside the frame and a fault there comes out of Frame.
        faulty.world.AddStageHook(FrameStage::Pointer, [](World& w) { PointerRouter::Of(w).Process(); });
        SceneObject& box = faulty.Rect("Box", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}});
        box.Add<Image>();
        box.Add<Recorder>(log, "quiet");  // a handler before the faulty one still hears the press
        box.Add<FaultyHandler>(hook);
        // One gesture that reaches all six notifications: the 20 px move passes the threshold for
        // begin and drag, and the return to the centre makes the release count as a click. Without
        // it the loop could not use the same samples for each name.
        const std::vector<PointerSample> press = {{PointerKind::Down, 0, {540, 960}},
                                                  {PointerKind::Move, 0, {560, 960}},
                                                  {PointerKind::Move, 0, {540, 960}},
                                                  {PointerKind::Up, 0, {540, 960}}};
        for (const PointerSample& sample : press) PointerRouter::Of(faulty.world).Push(sample);
        try {
            faulty.world.Frame(1.0f / 60.0f);
            ADD_FAILURE() << "the handler's fault did not come out of the frame";
        } catch (const HookError& e) {
            EXPECT_EQ(e.ObjectPath(), "/Canvas/Box");
            // Searches for the class name as a part, because the reported type may carry a
            // namespace or a compiler's own spelling.
            EXPECT_NE(e.ComponentType().find("FaultyHandler"), std::string::npos) << e.ComponentType();
            EXPECT_EQ(e.Hook(), hook);
            EXPECT_EQ(e.CauseMessage(), "handler broke");
        }
    }
}

// ---- Button ----

class ButtonClicks : public PointerRouting {
protected:
    Button& MakeButton(SceneObject* parent = nullptr) {
        SceneObject& o =
            scene.Rect("Button", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}}, parent);
        o.Add<Image>();
        Button& button = o.Add<Button>();
        // Each button made here counts into the fixture's counter, so a test that needs a bare
        // button has to clear the listeners first.
        button.AddListener([this] { ++clicks; });
        return button;
    }
    void Tap(glm::vec2 at = {540, 960}) {
        scene.Down(at);
        scene.Up(at);
    }
    int clicks = 0;
};

// A handle removes its listener once, and a second attempt returns false instead of failing.
// Clearing also drops the listener added by MakeButton, so the last tap leaves the count at 2.
TEST_F(ButtonClicks, ClickRunsListenersUntilRemovedOrCleared) {
    Button& button = MakeButton();
    int second = 0;
    const auto handle = button.AddListener([&] { ++second; });
    Tap();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(button.RemoveListener(handle));
    EXPECT_FALSE(button.RemoveListener(handle));
    Tap();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(second, 1);
    button.ClearListeners();
    Tap();
    EXPECT_EQ(clicks, 2);
}

// The button's own flag and the group above it each suffice to block a click. The button is
// enabled again before the group is disabled, so each tap tests one cause.
TEST_F(ButtonClicks, NoClickWhenNotInteractableOrUnderADisabledGroup) {
    SceneObject& panel = scene.Rect("Panel", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    auto& group = panel.Add<UiGroup>();
    Button& button = MakeButton(&panel);
    button.SetInteractable(false);
    Tap();
    button.SetInteractable(true);
    group.SetInteractable(false);
    Tap();
    EXPECT_EQ(clicks, 0);
    // A refused press must not leave the button looking held.
    EXPECT_FALSE(button.IsPressed());
    group.SetInteractable(true);
    Tap();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonClicks, ReleasedOffTheButtonDoesNotClick) {
    MakeButton();
    scene.Down({540, 960});
    scene.Up({100, 100});
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonClicks, PressFeedbackShrinksWhileHeldAndRecovers) {
    Button& button = MakeButton();
    const glm::vec3 scaleBefore = button.GetTransform().LocalScale();
    scene.Down({540, 960});
    EXPECT_TRUE(button.IsPressed());
    // Ten frames are about 0.17 seconds, long enough for the shrink to settle near 0.94; the same
    // span after release brings it back to 1.
    for (int i = 0; i < 10; ++i) scene.world.Frame(1.0f / 60.0f);
    EXPECT_NEAR(button.FeedbackScale(), 0.94f, 1e-4f);
    EXPECT_EQ(button.GetTransform().LocalScale(), scaleBefore);  // tweens own the Transform
    scene.Up({540, 960});
    for (int i = 0; i < 10; ++i) scene.world.Frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(button.FeedbackScale(), 1.0f);
}

// The first listener empties the list, itself included, while the click is still being delivered.
// The second must still run for that click, and neither runs on the next tap, so the count stays
// at 1.
TEST_F(ButtonClicks, ListenerThatClearsListenersDuringAClickStillLetsTheOthersRun) {
    Button& button = MakeButton();
    int later = 0;
    button.ClearListeners();
    button.AddListener([&] { button.ClearListeners(); });
    button.AddListener([&] { ++later; });
    Tap();
    Tap();
    EXPECT_EQ(later, 1);
}

}  // namespace
