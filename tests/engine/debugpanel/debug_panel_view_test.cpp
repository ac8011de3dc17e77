/*
 * Feeds hand-made SDL events and explicit times to a DebugPanelView and checks what comes back:
 * the pixels left in the framebuffer, the panel's visibility, and the bool by which HandleEvent
 * says that the panel took the event. The fixture holds a GL window, a DebugPanel with two entries
 * and the view built over both. DrawAndRead is the pixel probe and also the way to move the panel
 * on by a frame, so tests call it between events wherever layout or pointer state has to catch up.
 * Time is an argument in seconds, so no test has to sleep.
 */
#include "engine/debugpanel/debug_panel_view.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/debugpanel/debug_panel.h"
#include "engine/render/gl_context.h"

namespace engine {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 480;

// A hidden window with a GL 3.3 core context, made for this suite alone. The render
// layer's context keeps the system driver loaded, so leak checks can tell its memory apart.
class PanelWindow {
public:
    // An exception from the context setup leaves both pointers null instead of failing the run,
    // and SetUp turns a null context into a skip.
    PanelWindow() {
        try {
            GlContext::Options options;
            options.width = kWidth;
            options.height = kHeight;
            options.hidden = true;
            m_gl = std::make_unique<GlContext>(options);
            window = m_gl->Window();
            // Relies on GlContext having made its context current on this thread; with none
            // current this is null and the tests skip.
            context = SDL_GL_GetCurrentContext();
        } catch (const std::exception&) {
            // No context: the tests that need one skip.
        }
    }
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

private:
    // Has to live as long as the two raw pointers above are in use, since they are borrowed from
    // it.
    std::unique_ptr<GlContext> m_gl;
};

// Clears to black before drawing, so a pixel that is not black afterwards came from the view. RGBA
// rows are a multiple of four bytes long, so GL's default pack alignment adds no padding and 320 *
// 480 * 4 = 614400 bytes hold the whole frame.
std::vector<unsigned char> DrawAndRead(DebugPanelView& view, double seconds) {
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    view.Draw(seconds);
    std::vector<unsigned char> pixels(kWidth * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Alpha is left out on purpose: the clear sets it to one, so counting it would report all 153600
// pixels of a black frame as lit.
int LitPixels(const std::vector<unsigned char>& rgba) {
    int lit = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) lit += (rgba[i] | rgba[i + 1] | rgba[i + 2]) != 0;
    return lit;
}

SDL_Event Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

// SDL_Event is a union, so the position has to go into the member that matches the type: motion
// for movement, button for a press or release. buttonHeld matters for motion alone, where it marks
// a drag.
SDL_Event Mouse(Uint32 type, int x, int y, bool buttonHeld = false) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = buttonHeld ? SDL_BUTTON_LMASK : 0;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// SDL gives touch positions as fractions of the window, so the pixels are scaled down: x = 60
// becomes 60 / 320 = 0.1875. The cast to float keeps the division from truncating to zero.
SDL_Event Finger(Uint32 type, SDL_FingerID id, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = float(x) / kWidth;
    e.tfinger.y = float(y) / kHeight;
    return e;
}

class DebugPanelViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so no test meets the
        // view while it is still null.
        if (!gl.context) GTEST_SKIP() << "no GL 3.3 context: " << SDL_GetError();
        view = std::make_unique<DebugPanelView>(gl.window, gl.context, panel);
        panel.AddAction("GamePlay", "CompleteSuccess", [] {});
        panel.AddInt(
            "GamePlay", "Level", [] { return 3; }, [](int) {});
    }
    // The order of these members matters: they are destroyed from the last to the first, so the
    // view goes before the panel and the GL context it was built with.
    PanelWindow gl;
    DebugPanel panel;
    std::unique_ptr<DebugPanelView> view;
};

TEST_F(DebugPanelViewTest, DrawsOnlyWhileShown) {
    EXPECT_EQ(LitPixels(DrawAndRead(*view, 0.0)), 0) << "a hidden panel leaves the frame alone";
    panel.SetVisible(true);
    DrawAndRead(*view, 0.1);  // the first frame lays the window out
    // The bar is 320 * 480 / 50 = 3072 pixels, two percent of the window, so a few stray pixels do
    // not pass for a panel.
    EXPECT_GT(LitPixels(DrawAndRead(*view, 0.2)), kWidth * kHeight / 50);
}

// The key is taken both when it opens the panel and when it closes it, and visibility flips inside
// HandleEvent, with no draw in between.
TEST_F(DebugPanelViewTest, F1TogglesThePanelAndIsTakenFromTheGame) {
    EXPECT_TRUE(view->HandleEvent(Key(SDLK_F1), 0.0));
    EXPECT_TRUE(panel.IsVisible());
    EXPECT_FALSE(view->HandleEvent(Key(SDLK_a), 0.0)) << "other keys still reach the game";
    EXPECT_TRUE(view->HandleEvent(Key(SDLK_F1), 0.0));
    EXPECT_FALSE(panel.IsVisible());
}

// The hold is timed from the press handed to HandleEvent to the time handed to Draw, with no
// further event needed. Pressed at 1.0, the panel is still closed after 0.5 seconds and open after
// 1.1, so the test accepts a threshold between those two.
TEST_F(DebugPanelViewTest, ALongPressOnACornerOpensThePanel) {
    EXPECT_FALSE(view->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, kWidth - 5, kHeight - 5), 1.0))
        << "the press still reaches the game while the panel is hidden";
    DrawAndRead(*view, 1.5);
    EXPECT_FALSE(panel.IsVisible());
    DrawAndRead(*view, 2.1);
    EXPECT_TRUE(panel.IsVisible());
    view->HandleEvent(Mouse(SDL_MOUSEBUTTONUP, kWidth - 5, kHeight - 5), 2.2);
}

TEST_F(DebugPanelViewTest, ClicksOnThePanelAreTakenAndPressActionsRunAfterDrawing) {
    int ran = 0;
    panel.AddAction("GamePlay", "CompleteSuccess", [&] { ++ran; });
    panel.SetVisible(true);
    DrawAndRead(*view, 0.0);  // the window is laid out, hidden, on its first frame
    DrawAndRead(*view, 0.0);
    // Scan down the panel's left column until a press lands on the action's button.
    for (int y = 10; y < kHeight / 2 && ran == 0; y += 4) {
        // The draws between the events matter: ImGui needs one frame to see the pointer over the
        // button, one with the mouse down and one with it up before a click counts.
        view->HandleEvent(Mouse(SDL_MOUSEMOTION, 60, y), 0.0);
        DrawAndRead(*view, 0.0);
        const bool taken = view->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 60, y), 0.0);
        EXPECT_TRUE(taken) << "a press over the panel is the panel's, y=" << y;
        DrawAndRead(*view, 0.0);
        view->HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 60, y), 0.0);
        DrawAndRead(*view, 0.0);
    }
    EXPECT_EQ(ran, 1);
    view->HandleEvent(Mouse(SDL_MOUSEMOTION, kWidth - 10, kHeight - 10), 0.0);
    DrawAndRead(*view, 0.0);
    EXPECT_FALSE(view->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, kWidth - 10, kHeight - 10), 0.0))
        << "a press beside the panel goes to the game";
}

// A point on the panel's title bar and one far beside the window, in window pixels.
constexpr int kPanelX = 60;
constexpr int kPanelY = 14;
// The point (310, 470) is also close to the corner used by the long-press test, but the tests
// using it here keep the time at 0.0, so no hold grows long.
constexpr int kBesideX = kWidth - 10;
constexpr int kBesideY = kHeight - 10;

// Each step is an event and whether the panel takes it. The panel is shown and drawn with the
// pointer beside it, so ImGui's own idea of the pointer is a frame old at the first press.
TEST_F(DebugPanelViewTest, APressIsTakenWholeByTheSideItBeganOn) {
    struct Step {
        SDL_Event event;
        bool taken;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // One view serves all the cases, so each sequence ends with its presses released; a press left
    // open would carry its owner into the next case. The two-finger case shows that the owner is
    // kept per finger and not for touch as a whole.
    const Case cases[] = {
        {"a press with no motion before it lands on the panel",
         {{Mouse(SDL_MOUSEBUTTONDOWN, kPanelX, kPanelY), true},
          {Mouse(SDL_MOUSEBUTTONUP, kPanelX, kPanelY), true}}},
        {"a drag from the panel out to the game is the panel's to its release",
         {{Mouse(SDL_MOUSEBUTTONDOWN, kPanelX, kPanelY), true},
          {Mouse(SDL_MOUSEMOTION, kBesideX, kBesideY, true), true},
          {Mouse(SDL_MOUSEBUTTONUP, kBesideX, kBesideY), true}}},
        {"a drag from the game over the panel stays the game's",
         {{Mouse(SDL_MOUSEBUTTONDOWN, kBesideX, kBesideY), false},
          {Mouse(SDL_MOUSEMOTION, kPanelX, kPanelY, true), false},
          {Mouse(SDL_MOUSEBUTTONUP, kPanelX, kPanelY), false}}},
        {"a touch on the panel and its lift",
         {{Finger(SDL_FINGERDOWN, 7, kPanelX, kPanelY), true},
          {Finger(SDL_FINGERMOTION, 7, kBesideX, kBesideY), true},
          {Finger(SDL_FINGERUP, 7, kBesideX, kBesideY), true}}},
        {"a second finger beside the panel while the first holds it",
         {{Finger(SDL_FINGERDOWN, 1, kPanelX, kPanelY), true},
          {Finger(SDL_FINGERDOWN, 2, kBesideX, kBesideY), false},
          {Finger(SDL_FINGERUP, 2, kBesideX, kBesideY), false},
          {Finger(SDL_FINGERUP, 1, kPanelX, kPanelY), true}}},
    };
    panel.SetVisible(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the pointer back beside the panel, as the case before may have left it elsewhere.
        view->HandleEvent(Mouse(SDL_MOUSEMOTION, kBesideX, kBesideY), 0.0);
        DrawAndRead(*view, 0.0);
        DrawAndRead(*view, 0.0);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            // A mismatch does not stop the loop, so the releases at the end of the case are still
            // delivered.
            EXPECT_EQ(view->HandleEvent(c.steps[i].event, 0.0), c.steps[i].taken);
        }
        DrawAndRead(*view, 0.0);
    }
}

// The owner of a press is settled when it begins, not by whether the panel is visible at the
// release. F1 hides the panel between the two, the release is still taken, and the next press and
// release both go to the game.
TEST_F(DebugPanelViewTest, TheReleaseOfAPanelPressStaysThePanelsAfterItHides) {
    panel.SetVisible(true);
    DrawAndRead(*view, 0.0);
    DrawAndRead(*view, 0.0);
    EXPECT_TRUE(view->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, kPanelX, kPanelY), 0.0));
    EXPECT_TRUE(view->HandleEvent(Key(SDLK_F1), 0.0));
    ASSERT_FALSE(panel.IsVisible());
    EXPECT_TRUE(view->HandleEvent(Mouse(SDL_MOUSEBUTTONUP, kPanelX, kPanelY), 0.0))
        << "the game never saw the press, so it must not see its release";
    EXPECT_FALSE(view->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, kPanelX, kPanelY), 0.0))
        << "a hidden panel takes no new press";
    EXPECT_FALSE(view->HandleEvent(Mouse(SDL_MOUSEBUTTONUP, kPanelX, kPanelY), 0.0));
}

}  // namespace
}  // namespace engine
