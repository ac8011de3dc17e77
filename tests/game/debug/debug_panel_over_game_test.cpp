// The debug panel drawn over the game's full-screen input area: what the panel takes never
// reaches the game's pointer handlers, and what it leaves reaches them whole.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/debugpanel/debug_panel.h"
#include "engine/debugpanel/debug_panel_view.h"
#include "engine/render/gl_context.h"
#include "engine/render/screen.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_module.h"
#include "game/debug/debug_module.h"
#include "game/debug/debug_options.h"
#include "game/flow/spine_test_world.h"
#include "game/gameplay/gameplay_module.h"
#include "game/gameplay/input_controller.h"

namespace {

using nlohmann::json;

// The window is a third of the canvas's 1080 x 1920 reference size in both directions, so the
// interface keeps its proportions.
constexpr int kWidth = 360;
constexpr int kHeight = 640;
// The panel opens in the top-left corner; its title bar is always there, the bottom right never.
constexpr int kPanelX = 60;
constexpr int kPanelY = 14;
// These come to (340, 620), 20 pixels in from the right and bottom edges, still inside the input
// area that stretches over the whole canvas.
constexpr int kGameX = kWidth - 20;
constexpr int kGameY = kHeight - 20;

// Runs the real panel view and the real pointer router side by side, with a hidden window for the
// view to draw in. The heard list records what came out of the game's pointer events, in order,
// and the test compares it with what each gesture should let through.
class DebugPanelOverGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen size is global, so it is read before the context is made and put back in
        // TearDown. TearDown also runs after a skip, when the handles are still 0 and the pointers
        // null.
        savedScreen = {engine::Screen::Width(), engine::Screen::Height()};
        try {
            engine::GlContext::Options options;
            options.width = kWidth;
            options.height = kHeight;
            options.hidden = true;
            gl = std::make_unique<engine::GlContext>(options);
        } catch (const std::exception& e) {
            // The skip returns from SetUp and keeps the test body from running, so a machine
            // without GL 3.3 reports a skip, not a failure.
            GTEST_SKIP() << "no GL 3.3 context: " << e.what();
        }
        // The panel is shared by the whole process. It has to be emptied before the world steps,
        // or entries from an earlier test would stand beside this game's own.
        engine::DebugPanel::Instance().Clear();
        DebugOptions::ResetForTesting();
        RegisterDebugComponents();
        RegisterGameplayComponents();
        world.Load(json::parse(R"({"objects": [
            {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1080, 1920]}, {"type": "UiRect"}],
             "children": [{"name": "InputArea", "components": [
                {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Image", "color": "#00000000"}, {"type": "InputController"}]}]},
            {"name": "Debug", "components": [{"type": "DebugOptionsLauncher"}]}]})"));
        world.Step();  // the game's entries join the panel
        // The view takes the window and the current GL context, so the context must already exist
        // here.
        view = std::make_unique<engine::DebugPanelView>(gl->Window(), SDL_GL_GetCurrentContext(),
                                                        engine::DebugPanel::Instance());
        engine::DebugPanel::Instance().SetVisible(true);
        // Both events are static and outlive the fixture, while the handlers hold this. TearDown
        // therefore has to remove them, or a later press would write into a dead object.
        downs = InputController::PointerDown.Add([this](glm::vec2) { heard.push_back("down"); });
        ups = InputController::PointerUp.Add([this] { heard.push_back("up"); });
    }
    void TearDown() override {
        InputController::PointerDown.Remove(downs);
        InputController::PointerUp.Remove(ups);
        // The view goes before the GL context it was built on.
        view.reset();
        DebugOptions::ResetForTesting();
        engine::DebugPanel::Instance().Clear();
        gl.reset();
        engine::Screen::SetSize(savedScreen.x, savedScreen.y);
    }

    // The panel draws a frame, as the app does after the world's.
    void Draw() {
        glViewport(0, 0, kWidth, kHeight);
        glClear(GL_COLOR_BUFFER_BIT);
        view->Draw(0.0);
    }

    // One SDL event through the app's order: the panel first, then the router with what it left.
    void Send(Uint32 type, int x, int y, bool held = false) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            // Motion carries the button state itself. Without the mask a drag would look to the
            // panel like a pointer moving with nothing pressed.
            e.motion.state = held ? SDL_BUTTON_LMASK : 0;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        // True means the panel took the event. Returning here keeps it out of the router's queue
        // altogether.
        if (view->HandleEvent(e, 0.0)) return;
        const glm::vec2 at{float(x), float(y)};
        if (type == SDL_MOUSEBUTTONDOWN)
            engine::PointerRouter::Of(world.World()).Push({engine::PointerKind::Down, 0, at});
        if (type == SDL_MOUSEBUTTONUP)
            engine::PointerRouter::Of(world.World()).Push({engine::PointerKind::Up, 0, at});
        // Motion with no button held pushes nothing to the router; it matters only to the panel.
        if (type == SDL_MOUSEMOTION && held)
            engine::PointerRouter::Of(world.World()).Push({engine::PointerKind::Move, 0, at});
        // The input area gets its rectangle from its anchors during layout, so layout comes before
        // the router works through its queue.
        engine::Ui::Layout(world.World());
        engine::PointerRouter::Of(world.World()).Process();
    }

    SpineTestWorld world;
    std::unique_ptr<engine::GlContext> gl;
    std::unique_ptr<engine::DebugPanelView> view;
    std::vector<std::string> heard;
    glm::ivec2 savedScreen{0};
    engine::Event<glm::vec2>::Handle downs = 0;
    engine::Event<>::Handle ups = 0;
};

// Whoever gets the press owns the gesture to its end. A drag from (60, 14) to (340, 620) stays
// with the panel and the game hears nothing; the reverse drag still gives the game its "up",
// although the release lies over the panel. The cases share one world and one panel, so a press
// left open in one would spill into the next.
TEST_F(DebugPanelOverGameTest, APressOnThePanelReachesNoGameHandlerAndOneBesideItReachesThemWhole) {
    struct Move {
        Uint32 type;
        int x, y;
        bool held;
    };
    struct Case {
        const char* name;
        std::vector<Move> moves;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"a tap on the panel",
         {{SDL_MOUSEBUTTONDOWN, kPanelX, kPanelY, false}, {SDL_MOUSEBUTTONUP, kPanelX, kPanelY, false}},
         {}},
        {"a drag from the panel onto the game",
         {{SDL_MOUSEBUTTONDOWN, kPanelX, kPanelY, false},
          {SDL_MOUSEMOTION, kGameX, kGameY, true},
          {SDL_MOUSEBUTTONUP, kGameX, kGameY, false}},
         {}},
        {"a tap on the game",
         {{SDL_MOUSEBUTTONDOWN, kGameX, kGameY, false}, {SDL_MOUSEBUTTONUP, kGameX, kGameY, false}},
         {"down", "up"}},
        {"a drag from the game over the panel",
         {{SDL_MOUSEBUTTONDOWN, kGameX, kGameY, false},
          {SDL_MOUSEMOTION, kPanelX, kPanelY, true},
          {SDL_MOUSEBUTTONUP, kPanelX, kPanelY, false}},
         {"down", "up"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointer last rested on the game, so the panel's previous frame saw it there.
        Send(SDL_MOUSEMOTION, kGameX, kGameY);
        Draw();
        Draw();
        heard.clear();
        // No frame is drawn between these events, so the panel must judge a press by the event's
        // own position, not by the last frame, which saw the pointer at (340, 620).
        for (const Move& m : c.moves) Send(m.type, m.x, m.y, m.held);
        world.Step();
        EXPECT_EQ(heard, c.heard);
        // Pointer 0 is the id Send gives its events. This catches a Down that reached the router
        // while its Up was swallowed, which the heard list shows only indirectly.
        EXPECT_FALSE(engine::PointerRouter::Of(world.World()).IsPressed(0)) << "no press is left half done";
    }
}

}  // namespace
