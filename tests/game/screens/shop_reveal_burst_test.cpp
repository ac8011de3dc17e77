// The reveal of a skin just bought: a burst of rays grows behind its face and fades away while
// the button pops; the shop opened again shows no leftover of it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "game/core/game_data.h"
#include "game/screens/skin_button_behaviour.h"
#include "game/screens/skin_pop_up.h"
#include "shop_fixture.h"

namespace {

// Adds the burst objects to the shared shop JSON before loading it, so that the tests can watch
// the reveal through the real purchase path.
class ShopRevealBurstTest : public ::testing::Test {
protected:
    // A closed shop of two skins, the first unlocked, each with a burst behind its face.
    void SetUp() override {
        world = std::make_unique<SpineTestWorld>();
        // A fixed seed makes any random choice repeat from run to run.
        engine::Random::Seed(7);
        shop_test::RegisterTypes();
        nlohmann::json popUp = shop_test::SkinPopUpObject(2);
        for (nlohmann::json& child : popUp["children"]) {
            for (nlohmann::json& component : child["components"]) {
                // The shop's own buttons and price label are children too; skipping them leaves
                // one burst for each skin.
                if (component["type"] != "SkinButtonBehaviour") continue;
                const std::string id = child["id"].get<std::string>() + "Burst";
                component["_revealBurst"] = "@" + id;
                // The burst starts inactive and transparent, so a test that finds it active with
                // alpha 1 knows the reveal did that. The loop walks the components while this
                // grows the children, a separate array, so its iterators stay valid.
                child["children"].push_back({{"name", id},
                                             {"id", id},
                                             {"active", false},
                                             {"components",
                                              {{{"type", "UiRect"}, {"sizeDelta", {460, 460}}},
                                               {{"type", "Image"}},
                                               {{"type", "UiGroup"}, {"alpha", 0}}}}});
            }
        }
        // The roots come back in the order of the list: 0 is the controllers, 1 the pop-up.
        root = world->Load({{"objects", {shop_test::Controllers(false, 30), popUp}}})[1];
        shop_test::InitializeData();
        shop = root->Get<SkinPopUp>();
        ASSERT_NE(shop, nullptr);
    }
    void TearDown() override { world.reset(); }

    SkinButtonBehaviour& Skin(int index) const {
        return *root->FindChild("skin" + std::to_string(index))->Get<SkinButtonBehaviour>();
    }
    static float ScaleOf(const engine::SceneObject& object) { return object.GetTransform().LocalScale().x; }
    // Buys skin 2, the only locked one, which opens at once.
    void BuyTheLastSkin() {
        // Exactly the first price: one skin is unlocked, so the shop asks 500.
        GameData::SetCurrency(500);
        shop->Open();
        root->FindChild("openButton")->Get<engine::Button>()->Click();
        ASSERT_TRUE(Skin(2).IsUnlocked());
    }

    // Owns the scene; root and shop point into it and are valid until it is reset.
    std::unique_ptr<SpineTestWorld> world;
    engine::SceneObject* root = nullptr;
    SkinPopUp* shop = nullptr;
};

TEST_F(ShopRevealBurstTest, TheSkinJustBoughtFlashesABurstThatGrowsFadesAndGoes) {
    BuyTheLastSkin();
    engine::UiGroup* burst = Skin(2).RevealBurst();
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(burst->Object().IsActiveSelf());
    EXPECT_FLOAT_EQ(burst->Alpha(), 1.0f);
    EXPECT_FALSE(Skin(1).RevealBurst()->Object().IsActiveSelf());  // only the bought one flashes

    // Half the burst in steps of 1/60 s, rounded down: a burst of 0.5 s would take 15 steps.
    world->Step(static_cast<int>(SkinButtonBehaviour::kBurstSeconds * 60.0f / 2.0f));
    // Past the midpoint of the scales at half time, so the growth must be fast at first; an even
    // growth would not have got there.
    EXPECT_GT(ScaleOf(burst->Object()),
              0.5f * (SkinButtonBehaviour::kBurstStartScale + SkinButtonBehaviour::kBurstEndScale));
    EXPECT_GT(burst->Alpha(), 0.0f);
    EXPECT_LT(burst->Alpha(), 1.0f);
    EXPECT_NE(ScaleOf(Skin(2).GetButton()->Object()), 1.0f);  // the button pops meanwhile

    // One more second outlasts both the burst and the button's pop.
    world->Step(60);
    EXPECT_FALSE(burst->Object().IsActiveSelf());
    EXPECT_FLOAT_EQ(ScaleOf(Skin(2).GetButton()->Object()), 1.0f);
}

TEST_F(ShopRevealBurstTest, TappingAnUnlockedSkinSelectsItWithoutABurst) {
    shop->Open();
    Skin(1).GetButton()->Click();
    // The step gives a burst that starts with the next frame the chance to show.
    world->Step();
    EXPECT_FALSE(Skin(1).RevealBurst()->Object().IsActiveSelf());
}

TEST_F(ShopRevealBurstTest, TheShopOpenedAgainMidRevealShowsNoBurstAndAButtonAtRest) {
    BuyTheLastSkin();
    // Five steps, about 0.08 s, leave the reveal unfinished when the shop closes.
    world->Step(5);
    shop->Close();
    world->Step();
    shop->Open();
    // Checked before any further step, so closing or opening must itself have cleared the burst
    // and reset the scale.
    EXPECT_FALSE(Skin(2).RevealBurst()->Object().IsActiveSelf());
    EXPECT_FLOAT_EQ(ScaleOf(Skin(2).GetButton()->Object()), 1.0f);
    // A pop that survived the reopening and ended away from rest would show after this second.
    world->Step(60);
    EXPECT_FLOAT_EQ(ScaleOf(Skin(2).GetButton()->Object()), 1.0f);
}

}  // namespace
