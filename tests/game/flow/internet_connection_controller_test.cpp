/*
 * Runs the connection watcher in a small test world and counts how often the no-internet pop-up
 * opens. Each test starts the controller through the fixture, then steps simulated time and
 * changes the reachability the controller sees. The checks are observed from outside, through the
 * world's event log and its number of live routines. The reachability source is static state, so
 * the fixture both installs it and takes it away again.
 */
#include "game/flow/internet_connection_controller.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/data/component_registry.h"
#include "game/core/game_data.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/screen_probe.h"
#include "game/flow/spine_test_world.h"

namespace {

using engine::NetworkReachability;

class InternetConnectionTest : public ::testing::Test {
protected:
    // The installed source captures this fixture and is held statically, so it must be cleared
    // before the fixture is destroyed.
    void TearDown() override { InternetConnectionController::SetReachabilitySourceForTesting(nullptr); }

    void Start(bool checkerAvailable, NetworkReachability reachability) {
        engine::ComponentRegistry::Register<ScreenProbe>("ScreenProbe");
        nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
            {"name": "Controllers", "components": [
                {"type": "GameConfig", "_internetCheckerAvailable": true},
                {"type": "InternetConnectionController", "_checkDelay": 2},
                {"type": "CanvasController",
                 "_panels": {"keyData": [], "valueData": []},
                 "_popUps": {"keyData": [1], "valueData": ["@noInternet"]}}]},
            {"name": "NoInternet", "id": "noInternet", "active": false, "components": [{"type": "ScreenProbe"}]}]})");
        scene["objects"][0]["components"][0]["_internetCheckerAvailable"] = checkerAvailable;
        auto roots = world.Load(scene);
        popUp = roots[1];
        // The lambda reads the field at every call, so a test can go offline midway just by
        // assigning reachability_. It is in place before Initialize starts the watch.
        InternetConnectionController::SetReachabilitySourceForTesting([this] { return reachability_; });
        reachability_ = reachability;
        InternetConnectionController::Instance()->Initialize();
    }

    // Counts openings of the pop-up, so a check that finds a connection adds nothing here.
    std::size_t Checks() const { return world.Events("popup_opened").size(); }

    SpineTestWorld world;
    engine::SceneObject* popUp = nullptr;
    NetworkReachability reachability_ = NetworkReachability::ViaLocalAreaNetwork;
};

TEST_F(InternetConnectionTest, OfflineOpensThePopUpOneIntervalAfterStartAndNotWhileFrozen) {
    Start(true, NetworkReachability::NotReachable);
    // With a delay of 2 seconds, 1.9 ends just before the first check and the next step, to 2.1,
    // just after it.
    world.StepSeconds(1.9);
    EXPECT_EQ(Checks(), 0u);
    world.StepSeconds(0.2);
    ASSERT_EQ(Checks(), 1u);
    EXPECT_TRUE(popUp->IsActiveSelf());
    // The pop-up freezes game time while it is shown: no further check.
    engine::Time::SetScale(0.0f);
    world.Step(600);
    EXPECT_EQ(Checks(), 1u);
    // Closed, and time runs again: the next check one interval later.
    popUp->SetActive(false);
    engine::Time::SetScale(1.0f);
    world.StepSeconds(1.0);
    EXPECT_EQ(Checks(), 1u);
    world.StepSeconds(1.1);
    EXPECT_EQ(Checks(), 2u);
}

TEST_F(InternetConnectionTest, OnlineNeverOpensThePopUp) {
    for (NetworkReachability online :
         {NetworkReachability::ViaLocalAreaNetwork, NetworkReachability::ViaCarrierDataNetwork}) {
        EXPECT_TRUE([&] {
            reachability_ = online;
            InternetConnectionController::SetReachabilitySourceForTesting([this] { return reachability_; });
            return InternetConnectionController::HasConnection();
        }());
    }
    Start(true, NetworkReachability::ViaCarrierDataNetwork);
    world.StepSeconds(10.0);
    EXPECT_EQ(Checks(), 0u);
    EXPECT_EQ(world.World().RoutineCount(), 1u);  // still watching
    reachability_ = NetworkReachability::NotReachable;
    // The step is longer than one interval of 2 seconds, so it holds a check wherever the watcher
    // stands in its wait.
    world.StepSeconds(2.1);
    EXPECT_EQ(Checks(), 1u);
}

TEST_F(InternetConnectionTest, TheSwitchesStopTheWatcher) {
    Start(false, NetworkReachability::NotReachable);
    world.StepSeconds(10.0);
    EXPECT_EQ(Checks(), 0u);
    // No routine left shows that the watch is not running, rather than running without opening
    // anything.
    EXPECT_EQ(world.World().RoutineCount(), 0u);
}

TEST_F(InternetConnectionTest, ABoughtNoAdsEndsTheWatchAtItsNextPass) {
    Start(true, NetworkReachability::ViaLocalAreaNetwork);
    world.StepSeconds(1.0);
    GameData::SetNoAdsEnabled(true);
    // The wait under way since before the purchase ends near 2.0 seconds, and the test steps to
    // 2.1 in total, so one last check finds the connection gone.
    reachability_ = NetworkReachability::NotReachable;
    world.StepSeconds(1.1);  // this check still runs: the switch is read before each wait
    EXPECT_EQ(Checks(), 1u);
    world.StepSeconds(10.0);
    EXPECT_EQ(Checks(), 1u);
    EXPECT_EQ(world.World().RoutineCount(), 0u);
}

}  // namespace
