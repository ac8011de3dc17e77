// The keyboard and the gamepad play through the touch path: a held key steers as a finger
// sliding at the same speed does, a resized window steers the same, Esc pauses and resumes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/data/event_log.h"
#include "engine/device/keys.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/screen.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/ui.h"
#include "game/flow/canvas_controller.h"
#include "game/gameplay/gameplay_fixture.h"
#include "game/gameplay/input_controller.h"
#include "game/gameplay/snowball_move_controller.h"
#include "game/screens/no_internet_pop_up.h"
#include "game/screens/pause_pop_up.h"
#include "game/screens/settings_module.h"

namespace {

using engine::Keys;
using engine::KeySample;
using nlohmann::json;

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr float kFrameSeconds = 1.0f / 60.0f;

// A floating ball (dynamic, no gravity, no downhill push) under a canvas whose input area
// carries the controller, the game panel open, and a pause pop-up that covers the screen.
const char* kScene = R"({"objects": [
  {"name": "Ball", "layer": "Ball", "transform": {"position": [0, 1, 0]},
   "components": [
    {"type": "RigidBody", "mass": 1, "isKinematic": false, "useGravity": false},
    {"type": "Collider", "shape": "sphere", "radius": 0.5},
    {"type": "SnowballMoveController", "DirectionSpeed": 1000, "_yzVector": [0, 0, 0]}]},
  {"name": "Canvas", "components": [
    {"type": "Canvas", "referenceResolution": [1080, 1920]}, {"type": "UiRect"},
    {"type": "CanvasController", "_panels": {"keyData": [0], "valueData": ["@game"]},
     "_popUps": {"keyData": [4], "valueData": ["@pause"]}}],
   "children": [
    {"name": "InputArea", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": "#00000000"}, {"type": "InputController", "_keySlideSpeed": 0.4}]},
    {"name": "GamePanel", "id": "game", "active": false, "components": [{"type": "GamePanel"}]},
    {"name": "PausePopUp", "id": "pause", "active": false, "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": "#00000080"}, {"type": "PausePopUp"}]},
    {"name": "NoInternetPopUp", "active": false, "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image", "color": "#00000080"}, {"type": "NoInternetPopUp"}]}]}]})";

class InputKeysTest : public GameplayFixture {
protected:
    static void SetUpTestSuite() {
        GameplayFixture::SetUpTestSuite();
        RegisterSettingsComponents();
    }
    void SetUp() override {
        GameplayFixture::SetUp();
        engine::Ui::Install(world);
        engine::Screen::SetSize(kWidth, kHeight);
        engine::Time::SetScale(1.0f);
        Keys::Instance().Reset();
        engine::EventLog::SetListener([this](const json& record) { log.push_back(record); });
        Load(kScene);
        ball = world.FindFirst<SnowballMoveController>();
        ASSERT_NE(ball, nullptr);
        ASSERT_NE(CanvasController::Instance(), nullptr);
        CanvasController::Instance()->OpenPanel(PanelType::Game);
        Frame();  // laid out
    }
    void TearDown() override {
        engine::EventLog::SetListener(nullptr);
        Keys::Instance().Reset();
        engine::Time::SetScale(1.0f);
        engine::Screen::SetSize(kWidth, kHeight);
        GameplayFixture::TearDown();
    }

    // One frame as the application runs it: the keys of the frame first, then the world.
    void Frame() {
        Keys::Instance().BeginFrame();
        world.Frame(kFrameSeconds);
    }
    void Key(KeySample::Kind kind, const char* key) { Keys::Instance().Push({kind, key, {}}); }
    void Stroke(const char* key) {
        Key(KeySample::Kind::Down, key);
        Key(KeySample::Kind::Up, key);
        Frame();
    }
    void Finger(engine::PointerKind kind, glm::vec2 at) {
        engine::PointerRouter::Of(world).Push({kind, 0, at});
    }
    float BallX() const { return ball->GetTransform().Position().x; }
    std::vector<std::string> PopUpRecords() const {
        std::vector<std::string> out;
        for (const json& r : log) {
            if (r["event"] == "popup_opened" || r["event"] == "popup_closed")
                out.push_back(r["event"].get<std::string>() + " " + r["popup"].get<std::string>());
        }
        return out;
    }

    SnowballMoveController* ball = nullptr;
    std::vector<json> log;
};

TEST_F(InputKeysTest, AHeldKeySteersLikeAFingerSlidingAtTheKeysSpeed) {
    const float speed = InputController::Instance()->KeySlideSpeed();
    constexpr int kFrames = 30;  // half a second
    Key(KeySample::Kind::Down, "Right");
    for (int i = 0; i < kFrames; ++i) Frame();
    Key(KeySample::Kind::Up, "Right");
    Frame();
    const float byKey = BallX();

    // The same slide by a finger, on a fresh ball: down low in the middle, lifted past the drag
    // threshold, then sideways at the key's speed, one move a frame.
    world.Destroy(ball->Object());
    Frame();
    Load(R"({"objects": [
      {"name": "Ball2", "layer": "Ball", "transform": {"position": [0, 1, 0]},
       "components": [
        {"type": "RigidBody", "mass": 1, "isKinematic": false, "useGravity": false},
        {"type": "Collider", "shape": "sphere", "radius": 0.5},
        {"type": "SnowballMoveController", "DirectionSpeed": 1000, "_yzVector": [0, 0, 0]}]}]})");
    ball = world.FindFirst<SnowballMoveController>();
    glm::vec2 at(0.5f * kWidth, 0.7f * kHeight);
    Finger(engine::PointerKind::Down, at);
    at.y -= 24.0f;
    Finger(engine::PointerKind::Move, at);
    for (int i = 0; i < kFrames; ++i) {
        at.x += speed * kWidth * kFrameSeconds;
        Finger(engine::PointerKind::Move, at);
        Frame();
    }
    Finger(engine::PointerKind::Up, at);
    Frame();
    const float byFinger = BallX();

    ASSERT_LT(byFinger, -0.5f) << "a slide to the right moves the ball towards negative x";
    EXPECT_NEAR(byKey, byFinger, 0.1f * std::abs(byFinger));  // one frame of lag at most
    EXPECT_FALSE(InputController::Instance()->IsKeyFingerDown());
}

TEST_F(InputKeysTest, ReleasingTheKeyStopsTheSteeringAndTheStickSteersByItsTravel) {
    Key(KeySample::Kind::Down, "A");
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_GT(ball->TargetVector().x, 0.0f) << "left steers towards positive x";
    Key(KeySample::Kind::Up, "A");
    Frame();
    Frame();
    EXPECT_FALSE(InputController::Instance()->IsKeyFingerDown());

    Keys::Instance().Push({KeySample::Kind::Stick, {}, {0.5f, 0.0f}});
    for (int i = 0; i < 3; ++i) Frame();
    const float half = ball->TargetVector().x;
    Keys::Instance().Push({KeySample::Kind::Stick, {}, {1.0f, 0.0f}});
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_NEAR(ball->TargetVector().x, 2.0f * half, 0.05f * std::abs(half));
    EXPECT_LT(half, 0.0f);
}

TEST_F(InputKeysTest, AResizeBetweenTwoDragsLeavesTheSameNormalisedSlideSteeringTheSame) {
    InputController& input = *InputController::Instance();
    auto drag = [&](glm::vec2 from, glm::vec2 to) {
        engine::PointerEventData data;
        data.position = from;
        input.OnDrag(data);
        data.position = to;
        input.OnDrag(data);
        const float acceleration = ball->TargetVector().x;
        ball->OnDragEnd(data);
        return acceleration;
    };
    // A tenth of the screen's width, before and after the window doubles in width.
    const float before = drag({270, 480}, {324, 480});
    engine::Screen::SetSize(2 * kWidth, kHeight);
    const float after = drag({540, 480}, {648, 480});
    EXPECT_NE(before, 0.0f);
    EXPECT_FLOAT_EQ(after, before);
}

TEST_F(InputKeysTest, EscapePausesTheRunWithTimeStillAndEscapeAgainResumesIt) {
    Stroke("Escape");
    EXPECT_EQ(engine::Time::Scale(), 0.0f);
    PausePopUp* pause = world.FindFirst<PausePopUp>(true);
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(pause->IsOpen());
    // Paused, the sideways keys move the focus instead of sliding a finger.
    Key(KeySample::Kind::Down, "Right");
    Frame();
    EXPECT_FALSE(InputController::Instance()->IsKeyFingerDown());
    Key(KeySample::Kind::Up, "Right");
    Stroke("Escape");
    EXPECT_EQ(engine::Time::Scale(), 1.0f);
    EXPECT_FALSE(pause->IsOpen());
    Stroke("PadStart");
    EXPECT_TRUE(pause->IsOpen());
    Stroke("PadStart");
    EXPECT_FALSE(pause->IsOpen());
    EXPECT_EQ(PopUpRecords(), (std::vector<std::string>{"popup_opened Pause", "popup_closed Pause",
                                                        "popup_opened Pause", "popup_closed Pause"}));
}

TEST_F(InputKeysTest, ResumingNeverLetsTimeRunUnderTheNoInternetPopUp) {
    Stroke("Escape");
    NoInternetPopUp* noInternet = world.FindFirst<NoInternetPopUp>(true);
    ASSERT_NE(noInternet, nullptr);
    noInternet->Open();
    Stroke("Escape");  // the no-internet pop-up is in front: it stays, and so does the pause
    EXPECT_TRUE(noInternet->IsOpen());
    PausePopUp* pause = world.FindFirst<PausePopUp>(true);
    ASSERT_TRUE(pause->IsOpen());
    pause->PressResumeButton();
    EXPECT_FALSE(pause->IsOpen());
    EXPECT_EQ(engine::Time::Scale(), 0.0f) << "the game waits for the network";
}

TEST_F(InputKeysTest, EnterOnTheStartScreenStartsTheRunAsATapDoes) {
    CanvasController::Instance()->OpenPanel(PanelType::Start);
    Stroke("Return");
    Frame();  // the tap reaches the input area at the next pointer stage
    EXPECT_EQ(CanvasController::Instance()->CurrentPanel(), PanelType::Game);
}

TEST_F(InputKeysTest, ASideKeyTappedWithinOneFrameStillStartsTheRunAsASlide) {
    CanvasController::Instance()->OpenPanel(PanelType::Start);
    Stroke("Right");  // down and up before the frame began: never held, but pressed
    Frame();
    EXPECT_EQ(CanvasController::Instance()->CurrentPanel(), PanelType::Game);
    EXPECT_FALSE(InputController::Instance()->IsKeyFingerDown());
}

TEST_F(InputKeysTest, EscapeOffTheGameScreenOpensNoPause) {
    CanvasController::Instance()->OpenPanel(PanelType::Start);
    Stroke("Escape");
    EXPECT_EQ(engine::Time::Scale(), 1.0f);
    EXPECT_TRUE(PopUpRecords().empty());
}

}  // namespace
