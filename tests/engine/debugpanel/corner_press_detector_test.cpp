/*
 * Checks the detector that fires when a finger is held in a screen corner. Pointer events carry a
 * finger id, and the caller passes the time to PointerDown and Poll, so the tests never wait for a
 * real clock. Poll reports a press once, and only while the finger that started it is still held
 * in the corner.
 */
#include "engine/debugpanel/corner_press_detector.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

// Taller than wide, so the tests notice if the wrong side is used: 12 % of the height would be
// 115.2, and the point (66, 10) would count as a corner.
const glm::vec2 kScreen{540.0f, 960.0f};

TEST(CornerPressDetectorTest, CornersAreTheFourSquaresOfTheShorterSide) {
    struct Case {
        glm::vec2 point;
        bool inCorner;
    };
    // 12 % of 540 is 64.8 pixels.
    const std::vector<Case> cases = {
        {{5, 5}, true},      {{530, 5}, true},   {{5, 950}, true},    {{535, 955}, true},
        {{64, 64}, true},    {{66, 10}, false},  {{270, 5}, false},   {{5, 480}, false},
        {{270, 480}, false}, {{476, 896}, true}, {{474, 896}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CornerPressDetector::InCorner(c.point, kScreen), c.inCorner)
            << c.point.x << "," << c.point.y;
    // 12 % of 100 is only 12, yet 39 still counts, so a minimum corner size applies on small
    // screens.
    EXPECT_TRUE(CornerPressDetector::InCorner({39, 39}, {100, 100})) << "small screens keep a usable corner";
}

TEST(CornerPressDetectorTest, AHeldCornerPressFiresOnceAfterTheHoldTime) {
    CornerPressDetector d;
    d.PointerDown(0, {10, 10}, kScreen, 5.0);
    // Half a unit after the press is too early, while a full unit, polled at 6.0, is enough.
    EXPECT_FALSE(d.Poll(5.5));
    d.PointerMove(0, {20, 15});  // small moves inside the corner keep the press
    EXPECT_TRUE(d.Poll(6.0));
    EXPECT_FALSE(d.Poll(7.0)) << "one toggle per press";
    d.PointerUp(0);
    d.PointerDown(0, {10, 10}, kScreen, 8.0);
    EXPECT_TRUE(d.Poll(9.1)) << "a new press fires again";
}

TEST(CornerPressDetectorTest, PressesThatDoNotQualifyNeverFire) {
    struct Case {
        const char* what;
        void (*act)(CornerPressDetector&);
    };
    const std::vector<Case> cases = {
        {"released early",
         [](CornerPressDetector& d) {
             d.PointerDown(0, {10, 10}, kScreen, 0.0);
             d.PointerUp(0);
         }},
        {"dragged out of the corner",
         [](CornerPressDetector& d) {
             d.PointerDown(0, {10, 10}, kScreen, 0.0);
             d.PointerMove(0, {200, 300});
         }},
        {"pressed in the middle",
         [](CornerPressDetector& d) {
             d.PointerDown(0, {270, 480}, kScreen, 0.0);
         }},
        {"the pressing finger lifted while another is down",
         [](CornerPressDetector& d) {
             // Both fingers are in corners, but lifting the first ends the press; the second one
             // must not take it over.
             d.PointerDown(1, {10, 10}, kScreen, 0.0);
             d.PointerDown(2, {530, 950}, kScreen, 0.0);
             d.PointerUp(1);
         }},
    };
    for (const auto& c : cases) {
        CornerPressDetector d;
        c.act(d);
        // Ten units is far beyond the hold time, so a false result cannot come from polling too
        // early.
        EXPECT_FALSE(d.Poll(10.0)) << c.what;
    }
}

// Moves and releases are matched by finger id, so finger 2 leaves the press of finger 1 and its
// start time of 0.0 alone.
TEST(CornerPressDetectorTest, AnotherFingerDoesNotCancelThePress) {
    CornerPressDetector d;
    d.PointerDown(1, {10, 10}, kScreen, 0.0);
    d.PointerDown(2, {270, 480}, kScreen, 0.2);
    d.PointerMove(2, {300, 500});
    d.PointerUp(2);
    EXPECT_TRUE(d.Poll(1.0));
}

}  // namespace
}  // namespace engine
