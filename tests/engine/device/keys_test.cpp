/*
 * Checks three things: the key state the game reads frame by frame, the scaling of a pad's raw
 * stick values, and the placing of a remembered window on the displays present now. Key input
 * enters as samples through Push and takes effect when BeginFrame applies the queue, so the key
 * tests push, begin a frame and then ask. Keys is a single shared instance, hence the reset before
 * and after each test of the fixture.
 */
#include "engine/device/keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/device/desktop_window.h"
#include "engine/device/gamepads.h"

namespace {

using engine::DesktopWindow;
using engine::DisplayArea;
using engine::Gamepads;
using engine::Keys;
using engine::KeySample;
using engine::WindowPlacement;

class KeysTest : public ::testing::Test {
protected:
    void SetUp() override { keys.Reset(); }
    void TearDown() override { keys.Reset(); }
    void Down(const char* key) { keys.Push({KeySample::Kind::Down, key, {}}); }
    void Up(const char* key) { keys.Push({KeySample::Kind::Up, key, {}}); }

    Keys& keys = Keys::Instance();
};

// Held lasts until the up arrives, while a press belongs to the one frame that applied its down.
// Pressed lists the keys in the order they were pushed.
TEST_F(KeysTest, SamplesTakeEffectAtTheNextFrameInOrder) {
    Down("Left");
    Down("Space");
    EXPECT_FALSE(keys.IsHeld("Left"));  // queued, not yet applied
    keys.BeginFrame();
    EXPECT_TRUE(keys.IsHeld("Left"));
    EXPECT_EQ(keys.Pressed(), (std::vector<std::string>{"Left", "Space"}));
    keys.BeginFrame();
    EXPECT_TRUE(keys.IsHeld("Left"));  // still held, but no longer a press of this frame
    EXPECT_FALSE(keys.WasPressed("Left"));
    Up("Left");
    keys.BeginFrame();
    EXPECT_FALSE(keys.IsHeld("Left"));
    EXPECT_TRUE(keys.IsHeld("Space"));
}

// Presses are recorded apart from the held state, so a tap that starts and ends between two frames
// is not lost.
TEST_F(KeysTest, AStrokeWithinOneFrameIsAPressButNotHeld) {
    Down("Return");
    Up("Return");
    keys.BeginFrame();
    EXPECT_TRUE(keys.WasPressed("Return"));
    EXPECT_FALSE(keys.IsHeld("Return"));
}

// Held is a state and not a count: two downs followed by one up leave the key released.
TEST_F(KeysTest, ADownForAKeyHeldAlreadyIsNoNewPress) {
    Down("Tab");
    keys.BeginFrame();
    Down("Tab");  // a repeat, or a down whose up went missing
    keys.BeginFrame();
    EXPECT_FALSE(keys.WasPressed("Tab"));
    Up("Tab");
    keys.BeginFrame();
    EXPECT_FALSE(keys.IsHeld("Tab"));  // one up lets go of it
}

// -3 is clamped to -1 and 0.25 passes unchanged. NaN fails every comparison, so a plain clamp
// cannot be relied on to catch it; it has to read as the centre.
TEST_F(KeysTest, TheStickReadsWithinOneEachWayAndRestsForNonsense) {
    keys.Push({KeySample::Kind::Stick, {}, {-3.0f, 0.25f}});
    keys.BeginFrame();
    EXPECT_EQ(keys.Stick(), glm::vec2(-1.0f, 0.25f));
    keys.Push({KeySample::Kind::Stick, {}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}});
    keys.BeginFrame();
    EXPECT_EQ(keys.Stick().x, 0.0f);
}

TEST_F(KeysTest, HeldKeyboardKeysLeaveThePadOut) {
    Down("Left");
    Down("PadA");
    keys.BeginFrame();
    EXPECT_EQ(keys.HeldKeyboardKeys(), std::vector<std::string>{"Left"});
}

// A name with no pad key, such as touchpad, gives an empty string. The plain letter B is a
// keyboard key; the pad's button is PadB.
TEST(PadButtonNames, FollowSdlNamesAndKnowTheirOwn) {
    EXPECT_EQ(Keys::PadButtonName("a"), "PadA");
    EXPECT_EQ(Keys::PadButtonName("start"), "PadStart");
    EXPECT_EQ(Keys::PadButtonName("dpleft"), "PadLeft");
    EXPECT_EQ(Keys::PadButtonName("touchpad"), "");
    EXPECT_TRUE(Keys::IsPadButton("PadB"));
    EXPECT_FALSE(Keys::IsPadButton("B"));
}

// The numbers fit a rest zone of about 6553: 6000 lies inside it and reads as 0, while 19660 gives
// (19660 - 6553) / (32767 - 6553) = 0.5. Scaling from the edge of the zone avoids a jump as the
// stick leaves it.
TEST(GamepadStick, TheRestZoneReadsAsCentreAndTheRestScalesFromIt) {
    struct Case {
        int raw;
        float expected;
    };
    const Case cases[] = {
        {0, 0.0f},       {6000, 0.0f},  {-6000, 0.0f},   {32767, 1.0f},
        {-32768, -1.0f}, {19660, 0.5f}, {-19660, -0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_NEAR(Gamepads::StickValue(c.raw), c.expected, 1e-3f);
    }
}

// A window hanging over the right edge moves to 1920 - 540 = 1380, and one too tall is cut to its
// display's 1024. One that is on no display is centred on the first, at (1920 - 540) / 2 = 690 and
// (1040 - 960) / 2 = 40. The case at the top of the int range guards against overflow when
// position and size are added. A zero width or an empty display list gives no placement.
TEST(DesktopWindowFit, KeepsWhatFitsAndBringsTheRestOnScreen) {
    const std::vector<DisplayArea> displays = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
    struct Case {
        const char* name;
        WindowPlacement stored;
        std::optional<WindowPlacement> expected;
    };
    const Case cases[] = {
        {"fits as it is", {100, 50, 540, 960, false}, WindowPlacement{100, 50, 540, 960, false}},
        {"on the second display", {2000, 20, 540, 960, true}, WindowPlacement{2000, 20, 540, 960, true}},
        {"hanging over the right edge",
         {1500, 40, 540, 960, false},
         WindowPlacement{1380, 40, 540, 960, false}},
        {"taller than its display", {2000, 0, 540, 1600, false}, WindowPlacement{2000, 0, 540, 1024, false}},
        {"on a display that is gone",
         {5000, 3000, 540, 960, false},
         WindowPlacement{690, 40, 540, 960, false}},
        {"a size no window has", {100, 100, 0, 960, false}, std::nullopt},
        {"numbers at the end of the range",
         {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 540, 960, false},
         WindowPlacement{690, 40, 540, 960, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DesktopWindow::Fit(c.stored, displays), c.expected);
    }
    EXPECT_EQ(DesktopWindow::Fit({0, 0, 540, 960, false}, {}), std::nullopt);
}

}  // namespace
