// Camera switching and the input controller's events, on small scenes built in the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera/camera_follow.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/world.h"
#include "engine/data/component_registry.h"
#include "engine/data/scene_loader.h"
#include "engine/render/screen.h"
#include "game/gameplay/camera_controller.h"
#include "game/gameplay/input_controller.h"

using nlohmann::json;

namespace {

// The names registered here must match the "type" strings in the scenes below, because the loader
// creates components by name. Both fixtures call this in SetUp, so the same four names are
// registered again before each test.
void RegisterTypes() {
    engine::ComponentRegistry::Register<engine::VirtualCamera>("VirtualCamera");
    engine::ComponentRegistry::Register<engine::CameraFollow>("CameraFollow");
    engine::ComponentRegistry::Register<CameraController>("CameraController");
    engine::ComponentRegistry::Register<InputController>("InputController");
}

// The three cameras share priority 10, so priority cannot decide which one is live; only enabling
// and disabling can. The dictionary pairs keyData with valueData by position, so key 1 goes with
// "@start", and the "@" references use an object's "id", not its "name". Only PlayerCam carries a
// CameraFollow, which the follow test relies on.
const json kCameras = json::parse(R"({ "objects": [
  { "name": "PlayerCam", "id": "player", "components": [
      { "type": "VirtualCamera", "priority": 10 },
      { "type": "CameraFollow", "followOffset": [0, 4, 9] } ] },
  { "name": "StartCam", "id": "start", "components": [ { "type": "VirtualCamera", "priority": 10 } ] },
  { "name": "EndCam", "id": "end", "components": [ { "type": "VirtualCamera", "priority": 10 } ] },
  { "name": "Cameras", "components": [ { "type": "CameraController",
      "_cameraDictionary": { "keyData": [0, 1, 2], "valueData": ["@player", "@start", "@end"] } } ] } ] })");

class CameraControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTypes();
        engine::SceneLoader::LoadDocument(world, kCameras, "cameras.json");
        controller = world.FindFirst<CameraController>();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use controller
        // without checking it for null.
        ASSERT_NE(controller, nullptr);
    }
    // Nothing is checked for null here: the name must belong to a loaded object that has a
    // VirtualCamera.
    bool IsEnabled(const char* name) const {
        return world.FindObject(name)->Get<engine::VirtualCamera>()->Enabled();
    }
    // Joins the names in a fixed order, so one string comparison proves both which camera is on
    // and that the others are off. PlayerCam and EndCam on together would give "PlayerCam,EndCam",
    // and no camera on gives an empty string.
    std::string EnabledCameras() const {
        std::string names;
        for (const char* name : {"PlayerCam", "StartCam", "EndCam"})
            if (IsEnabled(name)) names += std::string(names.empty() ? "" : ",") + name;
        return names;
    }
    engine::World world;
    CameraController* controller = nullptr;
};

// No frame is run before these checks, so loading the scene must already have picked the start
// camera and set the instance.
TEST_F(CameraControllerTest, CreationLeavesOnlyTheStartCameraEnabled) {
    EXPECT_EQ(EnabledCameras(), "StartCam");
    EXPECT_EQ(controller->CurrentCamera(), CameraType::Start);
    EXPECT_EQ(CameraController::Instance(), controller);
}

// On the second call the old and the new camera are the same one. A switch that enabled the new
// camera and then disabled the old would leave none on, and the string would be empty.
TEST_F(CameraControllerTest, SwitchingToTheSameCameraTwiceKeepsItEnabled) {
    controller->ChangeCamera(CameraType::End);
    controller->ChangeCamera(CameraType::End);
    EXPECT_EQ(EnabledCameras(), "EndCam");
}

TEST_F(CameraControllerTest, PlayerFollowStaysThePlayerCamerasAfterTheEndSwitch) {
    // One frame runs before the follow reference is checked, so the components have been through
    // an update by then.
    world.Frame(1.0f / 60.0f);
    ASSERT_TRUE(controller->PlayerCameraFollow);
    controller->ChangeCamera(CameraType::Player);
    controller->ChangeCamera(CameraType::End);
    engine::CameraFollow* playerFollow = world.FindObject("PlayerCam")->Get<engine::CameraFollow>();
    EXPECT_EQ(controller->PlayerCameraFollow.Get(), playerFollow);
    EXPECT_EQ(controller->GetType<engine::CameraFollow>(CameraType::Player), playerFollow);
    // EndCam has no CameraFollow, so the lookup by type gives null. A PlayerCameraFollow that
    // tracked the current camera would be null here too, which is what the comparison with
    // playerFollow rules out.
    EXPECT_EQ(controller->GetType<engine::CameraFollow>(CameraType::End), nullptr);
}

TEST_F(CameraControllerTest, TheControllerCreatedLastIsTheInstance) {
    // Loads the same document into the same world, so two controllers exist at once. The first
    // stays alive, which keeps the pointer comparison below meaningful.
    engine::SceneLoader::LoadDocument(world, kCameras, "cameras.json");
    EXPECT_NE(CameraController::Instance(), controller);
    ASSERT_NE(CameraController::Instance(), nullptr);
    EXPECT_EQ(CameraController::Instance()->CurrentCamera(), CameraType::Start);
}

// Records every input event in the order raised, with its payload.
class InputControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTypes();
        // A width and height that differ show up swapped axes: x is divided by 1000 and y by 2000.
        // Setting the size before each test also undoes the resize that one of the tests makes.
        engine::Screen::SetSize(1000, 2000);
        engine::SceneLoader::LoadDocument(
            world,
            json::parse(R"({"objects": [{"name": "Input", "components": [{"type": "InputController"}]}]})"),
            "input.json");
        input = InputController::Instance();
        ASSERT_NE(input, nullptr);
        // The events are static members of InputController and outlive the fixture, while the
        // listeners capture this. Each handle is therefore kept so that TearDown can remove its
        // listener.
        handles.push_back({&InputController::PointerDown,
                           InputController::PointerDown.Add([this](glm::vec2 p) { Log("down", p); })});
        upHandle = InputController::PointerUp.Add([this] { log.push_back("up"); });
        handles.push_back({&InputController::ScaledDragging,
                           InputController::ScaledDragging.Add([this](glm::vec2 v) { Log("scaled", v); })});
        handles.push_back({&InputController::DeltaDragging,
                           InputController::DeltaDragging.Add([this](glm::vec2 v) { Log("delta", v); })});
        beginHandle = InputController::DragBegin.Add(
            [this](const engine::PointerEventData&) { log.push_back("begin"); });
        endHandle =
            InputController::DragEnd.Add([this](const engine::PointerEventData&) { log.push_back("end"); });
    }
    // Without these removals the next test's input would call lambdas whose fixture has already
    // been destroyed.
    void TearDown() override {
        for (auto& [event, handle] : handles) event->Remove(handle);
        InputController::PointerUp.Remove(upHandle);
        InputController::DragBegin.Remove(beginHandle);
        InputController::DragEnd.Remove(endHandle);
    }
    // %g drops trailing zeros, so the expected strings stay short: 0.25 prints as 0.25 and 12.0 as
    // 12.
    void Log(const char* what, glm::vec2 v) {
        char text[64];
        std::snprintf(text, sizeof text, "%s(%g,%g)", what, v.x, v.y);
        log.push_back(text);
    }
    static engine::PointerEventData At(glm::vec2 position, glm::vec2 delta = {0, 0}) {
        engine::PointerEventData data;
        data.position = position;
        data.delta = delta;
        return data;
    }

    engine::World world;
    InputController* input = nullptr;
    std::vector<std::string> log;
    // Handles of the glm::vec2 events, each stored with its event so one loop can remove them. The
    // other three events have different payload types and need fields of their own.
    std::vector<std::pair<engine::Event<glm::vec2>*, engine::Event<glm::vec2>::Handle>> handles;
    engine::Event<>::Handle upHandle = 0;
    engine::Event<const engine::PointerEventData&>::Handle beginHandle = 0;
    engine::Event<const engine::PointerEventData&>::Handle endHandle = 0;
};

// 250/1000 and 500/2000 both give 0.25, while the delta is passed on in pixels. Comparing the
// whole log fixes the order as well as the values.
TEST_F(InputControllerTest, DragRaisesScaledPositionBeforeItsPixelMovement) {
    input->OnDrag(At({250, 500}, {12, -3}));
    EXPECT_EQ(log, (std::vector<std::string>{"scaled(0.25,0.25)", "delta(12,-3)"}));
    EXPECT_EQ(input->CachedDragVector(), glm::vec2(0.25f, 0.25f));
}

TEST_F(InputControllerTest, ScaledPositionIsNotClamped) {
    struct Case {
        glm::vec2 pixels;
        glm::vec2 scaled;
    };
    // The last case lies outside the screen on both axes: 1500/1000 is 1.5 and -200/2000 is -0.1.
    // Clamping would turn them into 1 and 0.
    const Case cases[] = {{{0, 0}, {0, 0}}, {{1000, 2000}, {1, 1}}, {{1500, -200}, {1.5f, -0.1f}}};
    for (const Case& c : cases) {
        input->OnDrag(At(c.pixels));
        EXPECT_FLOAT_EQ(input->CachedDragVector().x, c.scaled.x) << c.pixels.x;
        EXPECT_FLOAT_EQ(input->CachedDragVector().y, c.scaled.y) << c.pixels.y;
    }
}

TEST_F(InputControllerTest, ScreenSizeIsReadAtEachDragSoAResizedWindowSteersTheSame) {
    // With the new size the drag gives 500/500 = 1 and 1000/500 = 2. A size remembered from SetUp
    // would give 0.5 for both.
    engine::Screen::SetSize(500, 500);
    input->OnDrag(At({500, 1000}));
    EXPECT_EQ(input->CachedDragVector(), glm::vec2(1.0f, 2.0f));
}

TEST_F(InputControllerTest, PressAndReleaseWithoutMovementRaiseNoDragEvent) {
    input->OnPointerDown(At({10, 20}));
    input->OnPointerUp(At({10, 20}));
    EXPECT_EQ(log, (std::vector<std::string>{"down(10,20)", "up"}));
}

TEST_F(InputControllerTest, AListenerRemovingItselfStillLetsTheOthersHearThePress) {
    int selfCalls = 0;
    engine::Event<glm::vec2>::Handle self = 0;
    // The handle is declared before the lambda and captured by reference, because its value is
    // known only once Add has returned. The listener reads it later, during the first press.
    self = InputController::PointerDown.Add([&](glm::vec2) {
        ++selfCalls;
        InputController::PointerDown.Remove(self);
    });
    // The recording listener was added first; add another one after the self-removing one.
    int laterCalls = 0;
    const auto later = InputController::PointerDown.Add([&](glm::vec2) { ++laterCalls; });
    // The first press removes a listener while the event is being raised, and the second shows
    // that it is gone and the others remain. Hence one call for it and two for each of the rest.
    input->OnPointerDown(At({1, 1}));
    input->OnPointerDown(At({2, 2}));
    // This listener refers to a local variable of the test, so it must be removed before the test
    // returns.
    InputController::PointerDown.Remove(later);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(laterCalls, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"down(1,1)", "down(2,2)"}));
}

TEST_F(InputControllerTest, DragBeginAndEndPassTheirRecordThrough) {
    input->OnBeginDrag(At({0, 0}));
    input->OnEndDrag(At({0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "end"}));
}

}  // namespace
