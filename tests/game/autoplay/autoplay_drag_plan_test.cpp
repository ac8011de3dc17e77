// How the bot's finger carries out one frame's steering move: within the screen's steering
// band, over more than one stroke when a long frame asks for more than the band holds, and
// at 60 frames a second one lift or one press a frame, as a person's hand would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/autoplay/autoplay_bot.h"

namespace {

using engine::PointerKind;
using engine::PointerSample;

constexpr glm::vec2 kScreen{540.0f, 960.0f};
constexpr double k60Fps = 1.0 / 60.0;
constexpr double k30Fps = 1.0 / 30.0;
constexpr double k10Fps = 0.1;

// What the ball makes of the samples: within a stroke each movement steers by how far it
// went, and a stroke's first movement (the one that begins the drag) steers by nothing.
struct Outcome {
    float steeredPixels = 0.0f;
    bool pressedAfter = false;
    int lifts = 0;
    int presses = 0;
};

Outcome Play(glm::vec2 finger, bool pressed, const std::vector<PointerSample>& samples) {
    Outcome out;
    bool stroking = pressed;  // a finger already down is in the middle of its stroke
    float lastX = finger.x;
    for (const PointerSample& s : samples) {
        switch (s.kind) {
            case PointerKind::Down:
                EXPECT_FALSE(pressed) << "pressed twice without a lift";
                pressed = true;
                stroking = false;
                ++out.presses;
                break;
            case PointerKind::Move:
                EXPECT_TRUE(pressed) << "moved with the finger lifted";
                if (stroking) out.steeredPixels += s.windowPixels.x - lastX;
                stroking = true;
                break;
            case PointerKind::Up:
                EXPECT_TRUE(pressed) << "lifted a finger that was not down";
                pressed = false;
                ++out.lifts;
                break;
        }
        lastX = s.windowPixels.x;
        finger = s.windowPixels;
    }
    out.pressedAfter = pressed;
    return out;
}

TEST(AutoplayDragPlan, CarriesOutAFramesMoveAsFarAsTheFrameAllows) {
    struct Case {
        const char* what;
        float fingerX;  // as a fraction of the screen width
        bool pressed;
        float dx;  // as a fraction of the screen width
        double frameSeconds;
        float steered;  // as a fraction of the screen width
        int lifts;
        int presses;
        bool pressedAfter;
    };
    const Case cases[] = {
        {"a move with room, at 60 fps", 0.5f, true, 0.1f, k60Fps, 0.1f, 0, 0, true},
        {"a move with room, at 10 fps", 0.5f, true, -0.3f, k10Fps, -0.3f, 0, 0, true},
        {"out of room at 60 fps: the finger only lifts", 0.88f, true, 0.06f, k60Fps, 0.0f, 1, 0, false},
        {"lifted at 60 fps: the press only begins a stroke", 0.5f, false, 0.1f, k60Fps, 0.0f, 0, 1, true},
        {"out of room at 30 fps: lifts and presses, the move waits", 0.88f, true, 0.06f, k30Fps, 0.0f, 1, 1,
         true},
        {"lifted at 10 fps: presses and steers the whole move", 0.5f, false, 0.3f, k10Fps, 0.3f, 0, 1, true},
        {"six tenths of the screen right at 10 fps takes two strokes", 0.5f, true, 0.6f, k10Fps, 0.6f, 1, 1,
         true},
        {"six tenths of the screen left at 10 fps takes two strokes", 0.5f, true, -0.6f, k10Fps, -0.6f, 1, 1,
         true},
        {"near the edge at 10 fps: the band's rest, then a fresh stroke", 0.85f, true, 0.2f, k10Fps, 0.2f, 1,
         1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const glm::vec2 finger(c.fingerX * kScreen.x, 0.7f * kScreen.y - 20.0f);
        const std::vector<PointerSample> samples =
            AutoplayBot::PlanDrag(finger, c.pressed, c.dx * kScreen.x, c.frameSeconds, kScreen);
        const Outcome out = Play(finger, c.pressed, samples);
        EXPECT_NEAR(out.steeredPixels, c.steered * kScreen.x, 0.01f);
        EXPECT_EQ(out.lifts, c.lifts);
        EXPECT_EQ(out.presses, c.presses);
        EXPECT_EQ(out.pressedAfter, c.pressedAfter);
    }
}

TEST(AutoplayDragPlan, SteersOnlyWithinTheBandAndPressesAtTheCentre) {
    const float moves[] = {-0.7f, -0.45f, -0.2f, 0.05f, 0.3f, 0.55f, 0.7f};
    const float starts[] = {0.1f, 0.5f, 0.9f};
    for (const double frameSeconds : {k60Fps, k30Fps, k10Fps}) {
        for (const float start : starts) {
            for (const float dx : moves) {
                SCOPED_TRACE("frame " + std::to_string(frameSeconds) + " s, finger at " +
                             std::to_string(start) + ", move " + std::to_string(dx));
                const glm::vec2 finger(start * kScreen.x, 600.0f);
                for (const PointerSample& s :
                     AutoplayBot::PlanDrag(finger, true, dx * kScreen.x, frameSeconds, kScreen)) {
                    if (s.kind == PointerKind::Down) {
                        EXPECT_FLOAT_EQ(s.windowPixels.x, 0.5f * kScreen.x);
                        EXPECT_FLOAT_EQ(s.windowPixels.y, 0.7f * kScreen.y);
                    }
                    if (s.kind != PointerKind::Move) continue;
                    EXPECT_GE(s.windowPixels.x, 0.08f * kScreen.x - 0.01f);
                    EXPECT_LE(s.windowPixels.x, 0.92f * kScreen.x + 0.01f);
                }
            }
        }
    }
}

// Frame after frame, a steady move the band cannot hold in one stroke: a long frame's hand
// keeps up with all of it, and at 60 fps only the frames a stroke change takes are lost.
TEST(AutoplayDragPlan, ALongFrameKeepsSteeringThroughAStrokeChange) {
    struct Case {
        double frameSeconds;
        int frames;
        float lostAtMost;  // of the whole move, as a fraction
    };
    // Half a screen width a second, for three seconds.
    const Case cases[] = {{k10Fps, 30, 0.0f}, {k60Fps, 180, 0.1f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frameSeconds) + " s frames");
        glm::vec2 finger(0.5f * kScreen.x, 600.0f);
        bool pressed = true;
        const float perFrame = 0.5f * kScreen.x * static_cast<float>(c.frameSeconds);
        float steered = 0.0f;
        float asked = 0.0f;
        for (int frame = 0; frame < c.frames; ++frame) {
            const std::vector<PointerSample> samples =
                AutoplayBot::PlanDrag(finger, pressed, perFrame, c.frameSeconds, kScreen);
            const Outcome out = Play(finger, pressed, samples);
            steered += out.steeredPixels;
            asked += perFrame;
            pressed = out.pressedAfter;
            if (!samples.empty()) finger = samples.back().windowPixels;
        }
        EXPECT_GT(steered, 0.0f);
        EXPECT_LE(steered, asked + 0.01f);
        EXPECT_GE(steered, asked * (1.0f - c.lostAtMost) - 0.01f);
    }
}

}  // namespace
