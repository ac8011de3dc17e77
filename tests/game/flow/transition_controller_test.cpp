/*
 * Checks the transition that fades an overlay in, runs a callback once it is opaque, holds it and
 * fades it out again. The tests start PlayTransition, step a SpineTestWorld in frames of 1/60 s
 * and read the overlay's alpha and pointer blocking. The fixture links the overlay to the
 * controller, and the last test leaves that link out.
 */
#include "game/flow/transition_controller.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/time.h"
#include "engine/ui/ui_group.h"
#include "game/flow/spine_test_world.h"

namespace {

class TransitionControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto roots = world.Load(nlohmann::json::parse(R"({"objects": [
            {"name": "Transition", "components": [{"type": "TransitionController", "_canvasGroup": "@overlay"}]},
            {"name": "Overlay", "id": "overlay", "components": [{"type": "UiGroup", "alpha": 0, "blocksPointer": false}]}]})"));
        overlay = roots[1]->Get<engine::UiGroup>();
        transition = TransitionController::Instance();
        ASSERT_NE(transition, nullptr);
    }

    double Now() { return world.World().GetClock().GameSeconds(); }

    SpineTestWorld world;
    engine::UiGroup* overlay = nullptr;
    TransitionController* transition = nullptr;
};

// Defaults: opaque at 0.8 s, the callback then, held 0.5 s, clear at 1.9 s; blocking throughout.
TEST_F(TransitionControllerTest, TheCallbackRunsWhenOpaqueAndInputIsBlockedUntilClear) {
    std::optional<double> calledAt;
    float alphaAtCall = 0.0f;
    transition->PlayTransition([&] {
        calledAt = Now();
        // Sampled inside the callback, because the alpha at that very moment is what counts.
        alphaAtCall = overlay->Alpha();
    });
    EXPECT_TRUE(overlay->BlocksPointer());
    double clearedAt = -1.0;
    // 180 frames are 3 s, well past the expected 1.9 s. If the overlay never clears, clearedAt
    // stays at -1 and the check below fails instead of the loop hanging.
    for (int frame = 0; frame < 180 && clearedAt < 0.0; ++frame) {
        world.Step();
        if (!overlay->BlocksPointer()) clearedAt = Now();
        if (!calledAt) {
            EXPECT_LT(overlay->Alpha(), 1.0f);
        }
    }
    ASSERT_TRUE(calledAt.has_value());
    // One and a half frames, 0.025 s, of tolerance, since the work advances in whole frames.
    EXPECT_NEAR(*calledAt, 0.8, 1.5 / 60.0);
    EXPECT_FLOAT_EQ(alphaAtCall, 1.0f);
    EXPECT_NEAR(clearedAt, 1.9, 1.5 / 60.0);
    EXPECT_FLOAT_EQ(overlay->Alpha(), 0.0f);
}

TEST_F(TransitionControllerTest, TheOverlayStaysOpaqueForTheDelayAfterTheCallback) {
    bool called = false;
    transition->PlayTransition([&] { called = true; });
    while (!called) world.Step();
    // Stays 0.05 s, or three frames, inside the 0.5 s hold.
    world.StepSeconds(0.45);
    EXPECT_FLOAT_EQ(overlay->Alpha(), 1.0f);
    EXPECT_TRUE(overlay->BlocksPointer());
}

TEST_F(TransitionControllerTest, FadesRunOnGameTime) {
    bool called = false;
    transition->PlayTransition([&] { called = true; });
    engine::Time::SetScale(0.0f);
    // 120 frames would be 2 s at normal speed, longer than the whole transition, so a fade on real
    // time would have finished.
    world.Step(120);
    EXPECT_FALSE(called);
    EXPECT_TRUE(overlay->BlocksPointer());
    engine::Time::SetScale(1.0f);
    // The scale must be back at 1 by now: StepSeconds waits for game time and would loop forever
    // if that stood still.
    world.StepSeconds(0.85);
    EXPECT_TRUE(called);
}

TEST_F(TransitionControllerTest, AnEmptyCallbackStillFadesInAndOut) {
    transition->PlayTransition(nullptr);
    world.StepSeconds(2.0);
    EXPECT_FALSE(overlay->BlocksPointer());
    EXPECT_FLOAT_EQ(overlay->Alpha(), 0.0f);
}

// With nothing to fade, the callback runs inside PlayTransition itself, before any frame is
// stepped.
TEST(TransitionControllerIncomplete, WithoutAnOverlayTheWorkIsDoneAtOnce) {
    SpineTestWorld world;
    world.Load(nlohmann::json::parse(R"({"objects": [
        {"name": "Transition", "components": [{"type": "TransitionController"}]}]})"));
    bool called = false;
    TransitionController::Instance()->PlayTransition([&] { called = true; });
    EXPECT_TRUE(called);
}

}  // namespace
