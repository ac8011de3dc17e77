// A pad plugged in while the game runs: SDL's virtual joystick stands in for a real one, so
// the hot-plug, the buttons and the stick go through SDL's game controller events as a
// real pad's would.
#include "engine/device/gamepads.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/device/keys.h"

namespace {

using engine::Gamepads;
using engine::Keys;

class GamepadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
        Keys::Instance().Reset();
        pads.Open();
        Pump();
    }
    void TearDown() override {
        if (joystick) SDL_JoystickClose(joystick);
        if (virtualIndex >= 0) SDL_JoystickDetachVirtual(virtualIndex);
        Pump();
        pads.Close();
        Keys::Instance().Reset();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // Plugs in a pad laid out as a game controller; false when this SDL cannot make one.
    bool PlugIn() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test Pad";
        virtualIndex = SDL_JoystickAttachVirtualEx(&desc);
        if (virtualIndex < 0 || !SDL_IsGameController(virtualIndex)) return false;
        joystick = SDL_JoystickOpen(virtualIndex);
        return joystick != nullptr;
    }
    // Hands every waiting SDL event to the pads, as the application's loop does.
    std::vector<Gamepads::Change> Pump() {
        SDL_JoystickUpdate();
        std::vector<Gamepads::Change> changes;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            const Gamepads::Change change = pads.HandleEvent(event, Keys::Instance());
            if (change != Gamepads::Change::None) changes.push_back(change);
        }
        Keys::Instance().BeginFrame();
        return changes;
    }

    Gamepads& pads = Gamepads::Instance();
    int virtualIndex = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(GamepadsTest, APadPluggedInPlaysItsButtonsAndStickAsKeysAndLetsGoWhenPulledOut) {
    if (!PlugIn()) GTEST_SKIP() << "no virtual game controller: " << SDL_GetError();
    EXPECT_EQ(Pump(), std::vector<Gamepads::Change>{Gamepads::Change::Connected});
    EXPECT_EQ(pads.Count(), 1);
    EXPECT_EQ(pads.LastChangedName(), "Test Pad");

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    Pump();
    EXPECT_TRUE(Keys::Instance().WasPressed("PadA"));
    EXPECT_FLOAT_EQ(Keys::Instance().Stick().x, -1.0f);

    SDL_JoystickClose(joystick);
    joystick = nullptr;
    SDL_JoystickDetachVirtual(virtualIndex);
    virtualIndex = -1;
    const std::vector<Gamepads::Change> unplugged = Pump();
    ASSERT_FALSE(unplugged.empty());
    EXPECT_EQ(unplugged.back(), Gamepads::Change::Disconnected);
    EXPECT_EQ(pads.Count(), 0);
    EXPECT_FALSE(Keys::Instance().IsHeld("PadA")) << "a pad pulled out mid-press lets go of its button";
    EXPECT_EQ(Keys::Instance().Stick(), glm::vec2(0.0f));
}

}  // namespace
