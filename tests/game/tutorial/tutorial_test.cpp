// The hand hints through the real controller, hints and level roots, on small inline scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/transform.h"
#include "engine/data/component_registry.h"
#include "engine/data/data_error.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/content_base.h"
#include "game/flow/game_controller.h"
#include "game/flow/level_base.h"
#include "game/flow/spine_test_world.h"
#include "game/gameplay/input_controller.h"
#include "game/tutorial/drag_tutorial.h"
#include "game/tutorial/swipe_tutorial.h"
#include "game/tutorial/tap_tutorial.h"
#include "game/tutorial/tutorial_controller.h"
#include "game/tutorial/tutorial_module.h"

namespace {

// A result panel that notes, as it opens, whether any hint is still on screen.
class HintWatchingPanel : public ContentBase {
public:
    // The hints are looked at before ContentBase::Open runs, so the note describes the screen at
    // the moment the panel was asked to open. The flag is cleared first and set again by any shown
    // hint; a kind without a hint is skipped.
    void Open() override {
        ++opens;
        hintShownAtOpen = false;
        if (TutorialController* tutorials = TutorialController::Instance()) {
            for (TutorialType type : kAllTutorialTypes) {
                if (TutorialBase* hint = tutorials->TutorialOf(type); hint && hint->IsShown())
                    hintShownAtOpen = true;
            }
        }
        ContentBase::Open();
    }
    int opens = 0;
    // Starts as true so that a panel that was never opened cannot pass for one that opened with
    // the hints hidden.
    bool hintShownAtOpen = true;
};

// Three hints with their points, a caption each, and the controller, as the game's scene has them.
const char* kHintScene = R"({"objects": [
  {"name": "Tutorials", "components": [
     {"type": "UiRect", "sizeDelta": [1080, 1920]},
     {"type": "TutorialController",
      "_tutorials": {"keyData": [0, 1, 2], "valueData": ["@tap", "@swipe", "@drag"]}}],
   "children": [
     {"name": "Tap", "id": "tap", "active": false,
      "components": [{"type": "UiRect", "sizeDelta": [1080, 1920]},
                     {"type": "TapTutorial", "_handImage": "@tapHand", "_tutorialText": "@tapText", "_tapDuration": 1.5}],
      "children": [
        {"name": "Caption", "id": "tapText", "components": [{"type": "UiRect"}, {"type": "Label", "text": "Scene caption"}]},
        {"name": "Hand", "id": "tapHand", "transform": {"scale": [0.8, 0.8, 1]},
         "components": [{"type": "UiRect", "anchoredPosition": [0, -250]}]}]},
     {"name": "Swipe", "id": "swipe", "active": false,
      "components": [{"type": "UiRect", "sizeDelta": [1080, 1920]},
                     {"type": "SwipeTutorial", "_handImage": "@swipeHand", "_tutorialText": "@swipeText",
                      "_swipeDuration": 2, "_swipePoints": ["@s0", "@s1"]}],
      "children": [
        {"name": "Caption", "id": "swipeText", "components": [{"type": "UiRect"}, {"type": "Label", "text": "Swipe"}]},
        {"name": "P0", "id": "s0", "components": [{"type": "UiRect", "anchoredPosition": [-200, -300]}]},
        {"name": "P1", "id": "s1", "components": [{"type": "UiRect", "anchoredPosition": [200, -300]}]},
        {"name": "Hand", "id": "swipeHand", "components": [{"type": "UiRect", "anchoredPosition": [0, 0]}]}]},
     {"name": "Drag", "id": "drag", "active": false,
      "components": [{"type": "UiRect", "sizeDelta": [1080, 1920]},
                     {"type": "DragTutorial", "_handImage": "@dragHand", "_tutorialText": "@dragText",
                      "_dragDuration": 2, "_jumpPower": 100, "_jumpPoints": ["@d0", "@d1", "@d2"]}],
      "children": [
        {"name": "Caption", "id": "dragText", "components": [{"type": "UiRect"}, {"type": "Label", "text": "Drag"}]},
        {"name": "P0", "id": "d0", "components": [{"type": "UiRect", "anchoredPosition": [-300, -300]}]},
        {"name": "P1", "id": "d1", "components": [{"type": "UiRect", "anchoredPosition": [0, -300]}]},
        {"name": "P2", "id": "d2", "components": [{"type": "UiRect", "anchoredPosition": [300, -300]}]},
        {"name": "Hand", "id": "dragHand", "components": [{"type": "UiRect", "anchoredPosition": [0, 0]}]}]}]}]})";

class TutorialTest : public ::testing::Test {
protected:
    // Component types have to be registered by name before a scene is loaded, since the inline
    // scenes refer to them by their "type" string.
    void SetUp() override {
        RegisterTutorialComponents();
        engine::ComponentRegistry::Register<HintWatchingPanel>("HintWatchingPanel");
    }

    // Must run before Hint() or `controller` is used. The ASSERT leaves just this helper on
    // failure, and the controller belongs to the loaded scene, not to the fixture.
    void LoadHints() {
        world.Load(nlohmann::json::parse(kHintScene));
        controller = TutorialController::Instance();
        ASSERT_NE(controller, nullptr);
    }
    // Dereferences without a check, so it needs a loaded scene that holds a hint of this kind.
    TutorialBase& Hint(TutorialType type) { return *controller->TutorialOf(type); }
    // Raises the static event directly, so no InputController object is needed in the scene. Being
    // static also lets Press and DragMove be stored as plain function pointers in a table of
    // cases.
    static void Press() { InputController::PointerDown.Raise({10.0f, 10.0f}); }
    static void DragMove() { InputController::DeltaDragging.Raise({4.0f, 0.0f}); }
    static glm::vec3 HandPosition(TutorialBase& hint) {
        return hint.HandImage()->GetTransform().LocalPosition();
    }

    SpineTestWorld world;
    TutorialController* controller = nullptr;
};

TEST_F(TutorialTest, ALevelNameRootShowsTapToStartAtSpeedThreeAndThePressHidesItButAPlainLevelShowsNothing) {
    struct Case {
        const char* rootType;
        bool hintExpected;
    };
    for (const Case& c : {Case{"LevelName", true}, Case{"LevelBase", false}}) {
        SCOPED_TRACE(c.rootType);
        // Each case gets a world of its own, so the hint state and the recorded events of the
        // first case cannot leak into the second. The fixture's own world stays unloaded in this
        // test.
        SpineTestWorld local;
        // The hints are loaded before the game starts, because the level's root looks for them as
        // soon as it is started.
        local.Load(nlohmann::json::parse(kHintScene));
        // The nested braces build {"objects": [{"name": "Level_One", "components": [{"type":
        // ...}]}]}. The file must exist before Initialize, which turns the entry "One" in _levels
        // into this level.
        local.WriteAsset("Levels/Level_One.json",
                         {{"objects", {{{"name", "Level_One"}, {"components", {{{"type", c.rootType}}}}}}}});
        local.Load(nlohmann::json::parse(
            R"({"objects": [{"name": "Game", "components": [{"type": "GameController", "_levels": ["One"]}]}]})"));
        GameController::Instance()->Initialize();
        TutorialBase& tap = *TutorialController::Instance()->TutorialOf(TutorialType::Tap);
        // Checked without a step in between: the hint has to be up as soon as Initialize returns.
        // This is an ASSERT because the checks below make sense only for a hint in the expected
        // state.
        ASSERT_EQ(tap.IsShown(), c.hintExpected);
        if (!c.hintExpected) {
            EXPECT_TRUE(local.Events("tutorial_shown").empty());
            continue;
        }
        EXPECT_EQ(tap.TutorialText()->Text(), "Tap to Start");
        // One pulse at speed 3 lasts 1.5 / 3 s; the sequence yoyos forever.
        EXPECT_NEAR(tap.HandSequence().DurationSeconds(), 0.5f, 1e-5f);
        ASSERT_EQ(local.Events("tutorial_shown").size(), 1u);
        EXPECT_EQ(local.Events("tutorial_shown")[0]["text"], "Tap to Start");
        EXPECT_EQ(local.Events("tutorial_shown")[0]["type"], "Tap");
        // Lets the pulse run for a while, so the press has to end a sequence that is in progress.
        local.Step(10);
        Press();
        EXPECT_FALSE(tap.IsShown());
        // Hiding the object is not enough: the sequence repeats forever, so it has to be ended as
        // well or it would go on driving the hand of a hidden hint.
        EXPECT_FALSE(tap.HandSequence().IsActive());
        ASSERT_EQ(local.Events("tutorial_hidden").size(), 1u);
        EXPECT_EQ(local.Events("tutorial_hidden")[0]["type"], "Tap");
    }
}

TEST_F(TutorialTest, AnEmptyTextKeepsTheCaptionShownBefore) {
    LoadHints();
    TutorialBase& swipe = Hint(TutorialType::Swipe);
    struct Step {
        const char* text;
        const char* expected;
    };
    // The steps build on each other. The first empty text keeps the scene's caption "Swipe", the
    // second step replaces it, and the last empty text keeps that replacement instead of going
    // back to "Swipe".
    const Step steps[] = {
        {"", "Swipe"}, {"Steer left and right", "Steer left and right"}, {"", "Steer left and right"}};
    for (const Step& step : steps) {
        controller->Play(TutorialType::Swipe, step.text);
        EXPECT_EQ(swipe.TutorialText()->Text(), step.expected) << "after playing \"" << step.text << "\"";
    }
}

TEST_F(TutorialTest, PlayingAnotherKindHidesTheShownOneAndReplayingAKindRestartsIt) {
    LoadHints();
    TutorialBase& tap = Hint(TutorialType::Tap);
    TutorialBase& drag = Hint(TutorialType::Drag);
    // Auto-close is off throughout this test, so hiding can come only from the change of kind and
    // not from an input handler.
    controller->Play(TutorialType::Tap, "", nullptr, false);
    world.Step(30);
    const glm::vec3 pulsed = tap.HandImage()->GetTransform().LocalScale();
    EXPECT_GT(pulsed.x, 0.8f + 0.01f);  // the hand has grown from its scene scale
    controller->Play(TutorialType::Drag, "", nullptr, false);
    EXPECT_FALSE(tap.IsShown());
    EXPECT_FALSE(tap.HandSequence().IsActive());
    EXPECT_TRUE(drag.IsShown());
    EXPECT_EQ(controller->CurrentType(), TutorialType::Drag);

    // Moves the hand away from point 0 first; without this the check after the replay would hold
    // even if replaying did nothing.
    world.Step(45);
    EXPECT_NE(HandPosition(drag), static_cast<DragTutorial&>(drag).InitialPosition());
    controller->Play(TutorialType::Drag, "", nullptr, false);
    EXPECT_TRUE(drag.IsShown());
    // No step separates this from Play, so the replay itself must put the hand back, not the next
    // update of the sequence.
    EXPECT_EQ(HandPosition(drag), static_cast<DragTutorial&>(drag).InitialPosition());  // back at point 0
}

TEST_F(TutorialTest, WithoutAutoCloseInputNeverHidesTheHintNorCallsBack) {
    LoadHints();
    for (TutorialType type : kAllTutorialTypes) {
        SCOPED_TRACE(std::string(TutorialTypeName(type)));
        int completed = 0;
        controller->Play(
            type, "", [&completed] { ++completed; }, false);
        // Both inputs are raised for each kind, so whichever one that kind would close on is
        // covered.
        Press();
        DragMove();
        world.Step(5);
        EXPECT_TRUE(Hint(type).IsShown());
        EXPECT_EQ(completed, 0);
        // With auto-close off no handler is registered at all; it is not merely registered and
        // then ignored.
        EXPECT_EQ(Hint(type).PendingDismissalCount(), 0u);
    }
}

TEST_F(TutorialTest, EachKindClosesOnItsOwnInputOnly) {
    LoadHints();
    struct Case {
        TutorialType type;
        void (*ignored)();
        void (*closing)();
    };
    // Tap closes on a pointer press, while Swipe and Drag close on drag movement; a press alone
    // must leave those two up.
    const Case cases[] = {{TutorialType::Tap, &DragMove, &Press},
                          {TutorialType::Swipe, &Press, &DragMove},
                          {TutorialType::Drag, &Press, &DragMove}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(TutorialTypeName(c.type)));
        int completed = 0;
        // Auto-close is left at its default, which is on: the closing input below both hides the
        // hint and runs the callback.
        controller->Play(c.type, "", [&completed] { ++completed; });
        c.ignored();
        EXPECT_TRUE(Hint(c.type).IsShown());
        EXPECT_EQ(completed, 0);
        c.closing();
        EXPECT_FALSE(Hint(c.type).IsShown());
        EXPECT_EQ(completed, 1);
        c.closing();
        EXPECT_EQ(completed, 1);  // the handler is gone after its one run
    }
}

TEST_F(TutorialTest, APendingHandlerRunsOnceAfterAStopAndHidesTheHintShownAgain) {
    LoadHints();
    TutorialBase& tap = Hint(TutorialType::Tap);
    int completed = 0;
    controller->Play(TutorialType::Tap, "", [&completed] { ++completed; });
    // Stop hides the hint but leaves its dismissal handler waiting on the input event, so the
    // count below is still 1 and the callback has not run.
    controller->Stop();
    EXPECT_FALSE(tap.IsShown());
    EXPECT_EQ(tap.PendingDismissalCount(), 1u);
    // This play registers no handler of its own, so the one left from the first play is all the
    // press can trigger. It runs the first callback, giving 1, hides the hint although this play
    // asked for no auto-close, and removes itself, bringing the count to 0.
    controller->Play(TutorialType::Tap, "Shown again", nullptr, false);
    Press();
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tap.IsShown());  // the old handler stopped the hint shown since
    EXPECT_EQ(tap.PendingDismissalCount(), 0u);
    // Nothing is waiting any more, so a second press must leave the count at 1.
    Press();
    EXPECT_EQ(completed, 1);
}

TEST_F(TutorialTest, SeveralPendingHandlersOfOneEventAllRunOnTheNextEvent) {
    LoadHints();
    int completed = 0;
    // Each callback adds a different power of ten, so the sum tells which ran and how often: 1 +
    // 10 + 100 = 111 means each ran exactly once. A skipped handler would leave a 0 in its digit
    // and a repeated one a 2.
    controller->Play(TutorialType::Swipe, "", [&completed] { ++completed; });
    controller->Play(TutorialType::Drag, "", [&completed] { completed += 10; });
    controller->Play(TutorialType::Swipe, "", [&completed] { completed += 100; });
    // Swipe and Drag wait on the same drag event, so a single raise reaches all three handlers,
    // including those of plays that a later play had already replaced on screen.
    DragMove();
    EXPECT_EQ(completed, 111);
    EXPECT_FALSE(Hint(TutorialType::Swipe).IsShown());
    EXPECT_FALSE(Hint(TutorialType::Drag).IsShown());
}

TEST_F(TutorialTest, ACompletedLevelHidesTheHintBeforeTheResultPanelOpens) {
    LoadHints();
    // Loaded on top of the hint scene, which stays in the world. The level list is empty, so no
    // level shows a hint by itself; key 1 leads to the lose panel and key 2 to the win panel.
    world.Load(nlohmann::json::parse(R"({"objects": [
      {"name": "Game", "components": [
        {"type": "GameController", "_levels": []},
        {"type": "CanvasController",
         "_panels": {"keyData": [1, 2], "valueData": ["@lose", "@win"]},
         "_popUps": {"keyData": [], "valueData": []}}]},
      {"name": "Level", "components": [{"type": "LevelBase"}]},
      {"name": "Win", "id": "win", "active": false, "components": [{"type": "HintWatchingPanel"}]},
      {"name": "Lose", "id": "lose", "active": false, "components": [{"type": "HintWatchingPanel"}]}]})"));
    GameController::Instance()->Initialize();
    for (bool success : {true, false}) {
        SCOPED_TRACE(success ? "win" : "lose");
        // Played anew in each round, because the level ended in the round before has hidden it. No
        // input is raised here, so the hint can go away only through the level's end.
        controller->Play(TutorialType::Tap, "Tap to Start", nullptr, true, 3.0f);
        // A level ends once: each case ends a level of its own.
        world.World()
            .CreateObject(success ? "WonLevel" : "LostLevel")
            .Add<LevelBase>()
            .CompleteLevel(success);
        // The panel is examined after two steps rather than right after CompleteLevel, which
        // leaves room for an opening that does not happen within the call.
        world.Step(2);
        auto* panel = world.World().FindObject(success ? "Win" : "Lose")->Get<HintWatchingPanel>();
        // Each outcome has its own panel, so one opening per panel is expected even in the second
        // round. The ASSERT also guards the next check, which means nothing for a panel that did
        // not open.
        ASSERT_EQ(panel->opens, 1);
        EXPECT_FALSE(panel->hintShownAtOpen);
        EXPECT_FALSE(Hint(TutorialType::Tap).IsShown());
    }
}

TEST_F(TutorialTest, TheHandFollowsEachKindsPath) {
    LoadHints();
    // Tap: the pulse reaches 1.16 after one pulse at speed 2 (1.5 / 2 s).
    controller->Play(TutorialType::Tap, "", nullptr, false, 2.0f);
    // Before any step the hand stands at its scene scale of 0.8, not at the size where the
    // replaced sequence or a later pulse would leave it.
    EXPECT_EQ(Hint(TutorialType::Tap).HandImage()->GetTransform().LocalScale(), glm::vec3(0.8f, 0.8f, 1.0f));
    world.StepSeconds(0.75);
    EXPECT_NEAR(Hint(TutorialType::Tap).HandImage()->GetTransform().LocalScale().x, 1.16f, 0.01f);

    // Swipe: from point 0 to point 1 in 2 s at speed 1, and back again.
    controller->Play(TutorialType::Swipe, "", nullptr, false);
    TutorialBase& swipe = Hint(TutorialType::Swipe);
    // Positions are compared as offsets from the hint's own starting point, so the test does not
    // depend on how anchored positions turn into local ones.
    const glm::vec3 from = static_cast<SwipeTutorial&>(swipe).InitialPosition();
    EXPECT_EQ(HandPosition(swipe), from);
    world.StepSeconds(2.0);
    // The points lie at x = -200 and x = 200, so one full swipe moves the hand by 400. The
    // tolerance allows for the fixed steps not landing exactly on the end.
    EXPECT_NEAR(HandPosition(swipe).x, from.x + 400.0f, 1.0f);
    world.StepSeconds(2.0);
    EXPECT_NEAR(HandPosition(swipe).x, from.x, 1.0f);

    // Drag: four hops of 1 s at speed 2; the first rises, the second dips, a pass ends at point 0.
    controller->Play(TutorialType::Drag, "", nullptr, false, 2.0f);
    TutorialBase& drag = Hint(TutorialType::Drag);
    const glm::vec3 start = static_cast<DragTutorial&>(drag).InitialPosition();
    // A hop takes _dragDuration / speed = 2 / 2 = 1 s, so four hops last 4 s.
    EXPECT_NEAR(drag.HandSequence().DurationSeconds(), 4.0f, 1e-4f);
    world.StepSeconds(0.5);
    // Half a second is the middle of the first hop, from x = -300 to x = 0: the hand is 150 along
    // and _jumpPower, 100, above the line.
    EXPECT_NEAR(HandPosition(drag).x, start.x + 150.0f, 2.0f);
    EXPECT_NEAR(HandPosition(drag).y, start.y + 100.0f, 2.0f);  // top of the first arc
    world.StepSeconds(1.0);
    // Now 1.5 s have passed, the middle of the second hop from x = 0 to x = 300: 300 from the
    // first hop plus 150 makes 450. The height has the opposite sign, 100 below the line.
    EXPECT_NEAR(HandPosition(drag).x, start.x + 450.0f, 2.0f);
    EXPECT_NEAR(HandPosition(drag).y, start.y - 100.0f, 2.0f);  // bottom of the dip
    // Brings the total to 0.5 + 1.0 + 2.5 = 4 s, the end of a pass, where the hand must be back
    // where it began so that the next pass starts without a jump.
    world.StepSeconds(2.5);
    EXPECT_NEAR(HandPosition(drag).x, start.x, 2.0f);
    EXPECT_NEAR(HandPosition(drag).y, start.y, 2.0f);
}

TEST_F(TutorialTest, ADestroyedHintLeavesNoHandlerOnTheStaticInputEvents) {
    LoadHints();
    int completed = 0;
    // The event is static and outlives any one world, so the test compares against the count it
    // finds instead of expecting zero.
    const std::size_t before = InputController::PointerDown.ListenerCount();
    controller->Play(TutorialType::Tap, "", [&completed] { ++completed; });
    EXPECT_EQ(InputController::PointerDown.ListenerCount(), before + 1);
    world.World().Destroy(controller->TutorialOf(TutorialType::Tap)->Object());
    // The count is read after a step, once the destruction has been carried through. The handler
    // has to go with the hint, or the next press would call into an object that no longer exists.
    world.Step();
    EXPECT_EQ(InputController::PointerDown.ListenerCount(), before);
    // The callback refers to the local `completed`, so the unchanged 0 shows that destroying a
    // hint drops its callback without running it.
    Press();
    EXPECT_EQ(completed, 0);
}

TEST_F(TutorialTest, AHintKindOutsideTheEnumerationIsADataErrorNamingTheField) {
    std::string scene = kHintScene;
    // Edits a copy of the scene text: the 9 characters of "[0, 1, 2]" first occur in keyData, so
    // the drag hint's key becomes 7 and everything else stays valid.
    scene.replace(scene.find("[0, 1, 2]"), 9, "[0, 1, 7]");
    try {
        world.Load(nlohmann::json::parse(scene));
        // Reached only if Load did not throw. An exception of another type is not caught here and
        // fails the test as well.
        FAIL() << "a hint kind of 7 was accepted";
    } catch (const engine::DataError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("TutorialController._tutorials"), std::string::npos) << message;
        // Besides the field, the message has to mention a valid kind by name, so whoever edits the
        // scene can see what is accepted.
        EXPECT_NE(message.find("Tap"), std::string::npos) << message;
    }
}

}  // namespace
