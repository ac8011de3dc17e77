// The no-internet pop-up from the game's own template: the pause it owns, try-again with
// and without network, the shake that never drifts, and level ends under it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "game/flow/canvas_controller.h"
#include "game/flow/game_controller.h"
#include "game/flow/internet_connection_controller.h"
#include "game/flow/level_base.h"
#include "game/screens/no_internet_pop_up.h"
#include "game/screens/settings_test_world.h"

namespace {

using engine::NetworkReachability;

// Drives the pop-up with a network state that each test sets by hand. The reachability starts as
// NotReachable, so a try-again fails until a test assigns another value.
class NoInternetPopUpTest : public SettingsTestWorld {
protected:
    void SetUp() override {
        SettingsTestWorld::SetUp();
        // The lambda reads the member on every call, so assigning reachability changes the answer
        // at once. It captures this fixture, which is why the base TearDown sets the source back
        // to null before the fixture is gone.
        InternetConnectionController::SetReachabilitySourceForTesting([this] { return reachability; });
    }
    NoInternetPopUp& LoadPopUp() {
        engine::SceneObject* root =
            Load({{"objects", {{{"template", "Templates/UI/NoInternetPopUp"}}}}}).front();
        popUp = root->Get<NoInternetPopUp>();
        return *popUp;
    }
    void PressTryAgain() { Child(popUp->Object(), "TryAgainButton").Get<engine::Button>()->Click(); }
    // Local position, the same space as TryAgainInitialLocalPos, so the two can be compared
    // directly.
    glm::vec3 ButtonPosition() const { return popUp->TryAgainButton()->GetTransform().LocalPosition(); }

    NoInternetPopUp* popUp = nullptr;
    NetworkReachability reachability = NetworkReachability::NotReachable;
};

TEST_F(NoInternetPopUpTest, OpeningFreezesGameTimeAndOnlyATryAgainWithNetworkResumesIt) {
    NoInternetPopUp& noInternet = LoadPopUp();
    noInternet.Open();
    EXPECT_TRUE(noInternet.IsOpen());
    EXPECT_EQ(engine::Time::Scale(), 0.0f);
    const double frozenAt = engine::Time::GameSeconds();
    // Thirty frames are half a second on the virtual clock. The world still runs its frames, but
    // game time must not advance at a scale of 0.
    Step(30);
    EXPECT_EQ(engine::Time::GameSeconds(), frozenAt);
    PressTryAgain();
    EXPECT_TRUE(noInternet.IsOpen());
    EXPECT_EQ(engine::Time::Scale(), 0.0f);
    // The first pass calls Open on a pop-up that the failed try-again left open, the second on one
    // that was closed. Only the second may log another freeze, which is how the list below comes
    // to four entries.
    for (NetworkReachability online :
         {NetworkReachability::ViaCarrierDataNetwork, NetworkReachability::ViaLocalAreaNetwork}) {
        noInternet.Open();
        reachability = online;
        PressTryAgain();
        EXPECT_FALSE(noInternet.IsOpen());
        EXPECT_EQ(engine::Time::Scale(), 1.0f);
        // Back offline, so the next pass opens without network again.
        reachability = NetworkReachability::NotReachable;
    }
    const auto scales = Events("time_scale");
    ASSERT_EQ(scales.size(), 4u);  // 0, 1, 0, 1: each real change once
    EXPECT_EQ(scales[0]["value"], 0.0);
    EXPECT_EQ(scales[1]["value"], 1.0);
}

TEST_F(NoInternetPopUpTest, QuickTryAgainsWithoutNetworkRestartTheShakeAndTheButtonNeverDrifts) {
    NoInternetPopUp& noInternet = LoadPopUp();
    noInternet.Open();
    const glm::vec3 rest = noInternet.TryAgainInitialLocalPos();
    EXPECT_EQ(ButtonPosition(), rest);
    float widest = 0.0f;
    bool moved = false;
    for (int press = 0; press < 3; ++press) {
        // The click alone must put the button back, so the position is compared before any frame
        // has run. A shake that started from the current offset would carry that offset into its
        // new rest position.
        PressTryAgain();
        EXPECT_EQ(ButtonPosition(), rest) << "press " << press << " did not restart from the rest position";
        // Five frames are about 0.08 s, so the next press comes soon after the last one.
        for (int frame = 0; frame < 5; ++frame) {
            Step();
            const glm::vec3 offset = ButtonPosition() - rest;
            widest = std::max(widest, std::abs(offset.x));
            moved = moved || offset.x != 0.0f;
            // The shake is horizontal only.
            EXPECT_EQ(offset.y, 0.0f);
        }
    }
    EXPECT_TRUE(moved) << "the shake must play while game time is frozen";
    // The widest offset over all three presses stays within a single punch, so restarted shakes do
    // not add up.
    EXPECT_LE(widest, NoInternetPopUp::kShakePunch.x + 1e-3f);
    // 90 frames are 1.5 s, enough for the last shake to have run out and left the button at rest.
    Step(90);
    EXPECT_NEAR(ButtonPosition().x, rest.x, 1e-4f);
    EXPECT_EQ(ButtonPosition().y, rest.y);
    EXPECT_TRUE(noInternet.IsOpen());
}

TEST_F(NoInternetPopUpTest, ALevelEndUnderThePopUpOpensTheResultButKeepsTheGamePaused) {
    // The roots come back in document order, and the checks below index them: 2 is Win, 3 is Lose,
    // 4 is Settings and 5 is the no-internet pop-up. In the panel and pop-up tables, keys and
    // values pair up by position.
    auto roots = Load(nlohmann::json::parse(R"({"objects": [
      {"name": "Game", "components": [
        {"type": "GameController", "_levels": []},
        {"type": "CanvasController",
         "_panels": {"keyData": [1, 2], "valueData": ["@lose", "@win"]},
         "_popUps": {"keyData": [0, 1], "valueData": ["@settings", "@noInternet"]}}]},
      {"name": "Level", "components": [{"type": "LevelBase"}]},
      {"name": "Win", "id": "win", "active": false, "components": [{"type": "ContentBase"}]},
      {"name": "Lose", "id": "lose", "active": false, "components": [{"type": "ContentBase"}]},
      {"name": "Settings", "id": "settings", "active": false, "components": [{"type": "ContentBase"}]},
      {"template": "Templates/UI/NoInternetPopUp", "id": "noInternet"}]})"));
    GameController::Instance()->Initialize();
    popUp = roots[5]->Get<NoInternetPopUp>();
    CanvasController& canvas = *CanvasController::Instance();
    // Both results run in one world, so the second pass also shows the canvas moving on from the
    // win panel to the lose panel.
    for (bool success : {true, false}) {
        SCOPED_TRACE(success ? "win" : "lose");
        canvas.OpenPopUp(PopUpType::Settings);
        canvas.OpenPopUp(PopUpType::NoInternet);
        // A level ends once: each case ends a level of its own.
        world->CreateObject(success ? "WonLevel" : "LostLevel").Add<LevelBase>().CompleteLevel(success);
        Step(3);
        EXPECT_EQ(canvas.CurrentPanel(), success ? PanelType::Win : PanelType::Lose);
        EXPECT_TRUE(roots[success ? 2 : 3]->IsActiveSelf());
        EXPECT_FALSE(roots[4]->IsActiveSelf());  // the other pop-ups close
        EXPECT_TRUE(popUp->IsOpen());
        // Ending the level must not restart time. Only the successful try-again below does that.
        EXPECT_EQ(engine::Time::Scale(), 0.0f);
        reachability = NetworkReachability::ViaLocalAreaNetwork;
        PressTryAgain();
        EXPECT_FALSE(popUp->IsOpen());
        EXPECT_EQ(engine::Time::Scale(), 1.0f);
        reachability = NetworkReachability::NotReachable;
    }
}

}  // namespace
