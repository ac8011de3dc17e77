/*
 * Exercises the currency counter in a fixture canvas: the label that counts towards the stored
 * currency, and the coins that fly to its icon and pay out on landing. Tests change GameData or
 * raise the static LaunchAnimate event, step the world's clock, then compare label, coins and
 * balance. Coins come from the shared object pool, so their number is checked there too.
 */
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/core/game_data.h"
#include "game/core/object_pool.h"
#include "game/screens/currency_element.h"
#include "game/screens/kilo_format_helper.h"
#include "game/screens/rewards_fixture.h"

namespace {

class CurrencyElementTest : public ::testing::Test {
protected:
    CurrencyElement& Counter() { return *fixture.Find("Canvas/Counter").Get<CurrencyElement>(); }
    std::string Label() { return fixture.LabelAt("Canvas/Counter").Text(); }
    // Counts the pool's copies whether flying or idle, so the number grows only when a launch
    // finds none free.
    std::size_t CoinCopies() {
        return ObjectPool::Instance()->Dictionary.at(PoolObjectType::CurrencyIcon).PooledObjects.size();
    }

    RewardsFixture fixture;
};

TEST_F(CurrencyElementTest, CountsTheLabelUpAndDownToEveryNewValue) {
    EXPECT_EQ(Label(), "0");
    struct Case {
        int to;
    };
    // The cases run in a chain, each counting from where the last one ended: 0 up to 12345, down
    // to -250, then up to 999950.
    for (const Case c : {Case{12345}, Case{-250}, Case{999950}}) {
        const int from = Counter().CurrentVisualValue();
        GameData::SetCurrency(c.to);
        fixture.World().StepSeconds(0.35);
        const int midway = Counter().CurrentVisualValue();
        // Strict bounds on both sides rule out a label that jumped to the end or has not moved;
        // min and max make the check work for counting down as well.
        EXPECT_GT(midway, std::min(from, c.to)) << c.to;
        EXPECT_LT(midway, std::max(from, c.to)) << c.to;
        EXPECT_EQ(Label(), KiloFormatHelper::KiloFormat(midway));
        // Together with the first 0.35 this makes 0.75 seconds, by which time the count must have
        // ended exactly on the target.
        fixture.World().StepSeconds(0.4);
        EXPECT_EQ(Counter().CurrentVisualValue(), c.to);
        EXPECT_EQ(Label(), KiloFormatHelper::KiloFormat(c.to));
    }
}

TEST_F(CurrencyElementTest, EveryLaunchedCoinLandsOnTheIconAndCreditsItsShare) {
    const glm::vec3 icon = fixture.Find("Canvas/Counter/Icon").GetTransform().Position();
    // The arguments are the launch point, the amount the coin credits, and whether the point is in
    // world space; false means it is already in screen space.
    CurrencyElement::LaunchAnimate.Raise({100.0f, 200.0f, 0.0f}, 15, false);
    CurrencyElement::LaunchAnimate.Raise({100.0f, 200.0f, 0.0f}, 0, false);
    fixture.World().Step();
    // The coins are the counter's children under its coin layer, starting from the launch point.
    engine::SceneObject& coins = fixture.Find("Canvas/Counter/Coins");
    ASSERT_EQ(coins.Children().size(), 2u);
    fixture.World().StepSeconds(2.6);
    EXPECT_EQ(GameData::Currency(), 15);  // a zero coin flies and credits nothing
    for (const engine::SceneObject* coin : coins.Children()) {
        EXPECT_FALSE(coin->IsActiveSelf());  // back in the pool
        EXPECT_FLOAT_EQ(coin->GetTransform().Position().x, icon.x);
        EXPECT_FLOAT_EQ(coin->GetTransform().Position().y, icon.y);
    }
    EXPECT_EQ(fixture.World().Events("coin_landed").size(), 2u);
}

TEST_F(CurrencyElementTest, WorldPositionLaunchStartsAtTheCameraPointAndLandsOnTheIcon) {
    engine::SceneObject& cameraObject = fixture.World().World().CreateObject("Main Camera");
    // The world-space launch is expected to go through the camera with this tag, so it has to
    // exist before the event is raised.
    cameraObject.SetTag("MainCamera");
    cameraObject.GetTransform().SetPosition({0.0f, 2.0f, -10.0f});
    const engine::Camera& camera = cameraObject.Add<engine::Camera>();
    const glm::vec3 world(1.5f, 3.0f, 4.0f);
    const glm::vec3 window = camera.WorldToScreen(world);
    // Makes sure the chosen point is in front of the camera, where its projection is meaningful.
    ASSERT_GT(window.z, 0.0f);

    CurrencyElement::LaunchAnimate.Raise(world, 5, true);
    engine::SceneObject& coins = fixture.Find("Canvas/Counter/Coins");
    ASSERT_EQ(coins.Children().size(), 1u);
    // Read before any step, while the coin is still at its launch point.
    const glm::vec3 start = coins.Children()[0]->GetTransform().Position();
    // Window pixels run down from the top; the UI's screen space runs up from the bottom.
    EXPECT_NEAR(start.x, window.x, 1e-3f);
    // On a screen 1000 high, a point 300 down from the top is 700 up from the bottom.
    EXPECT_NEAR(start.y, static_cast<float>(engine::Screen::Height()) - window.y, 1e-3f);

    fixture.World().StepSeconds(2.6);
    const glm::vec3 icon = fixture.Find("Canvas/Counter/Icon").GetTransform().Position();
    EXPECT_FLOAT_EQ(coins.Children()[0]->GetTransform().Position().x, icon.x);
    EXPECT_FLOAT_EQ(coins.Children()[0]->GetTransform().Position().y, icon.y);
    EXPECT_EQ(GameData::Currency(), 5);
}

TEST_F(CurrencyElementTest, LandedCoinsAreReusedByTheNextPayout) {
    for (int i = 0; i < 8; ++i) CurrencyElement::LaunchAnimate.Raise({0.0f, 0.0f, 0.0f}, 1, false);
    EXPECT_EQ(CoinCopies(), 8u);  // three from the start, five more while all were flying
    fixture.World().StepSeconds(2.6);
    for (int i = 0; i < 8; ++i) CurrencyElement::LaunchAnimate.Raise({0.0f, 0.0f, 0.0f}, 1, false);
    // The count stays at eight because the first eight coins had landed and were free again.
    EXPECT_EQ(CoinCopies(), 8u);
    fixture.World().StepSeconds(2.6);
    // Two payouts of eight coins worth 1 each; a reused coin that credited twice or not at all
    // would change the sum.
    EXPECT_EQ(GameData::Currency(), 16);
}

TEST_F(CurrencyElementTest, DisabledCounterIgnoresNewLaunchesAndChanges) {
    fixture.Find("Canvas/Counter").SetActive(false);
    // Disabling the counter must unsubscribe it, or a launch would still reach a hidden counter.
    EXPECT_FALSE(CurrencyElement::LaunchAnimate.HasListeners());
    GameData::SetCurrency(500);
    fixture.World().StepSeconds(1.0);
    EXPECT_EQ(Label(), "0");
    fixture.Find("Canvas/Counter").SetActive(true);
    // No time has passed since enabling, so the label must take the current balance at once
    // instead of counting up to it.
    EXPECT_EQ(Label(), "500");
    // Exactly one listener shows that enabling again did not subscribe twice, which would launch
    // two coins for each event.
    EXPECT_EQ(CurrencyElement::LaunchAnimate.ListenerCount(), 1u);
}

}  // namespace
