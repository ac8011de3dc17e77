// The shipped upgrade pop-up and skin shop screens: every part the code needs is wired,
// and every skin shows its own ground texture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "engine/data/resources.h"
#include "engine/data/scene_loader.h"
#include "engine/prefs/prefs.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "game/gameplay/gameplay_fixture.h"
#include "game/screens/skin_button_behaviour.h"
#include "game/screens/skin_pop_up.h"
#include "game/screens/upgrade_base.h"
#include "game/screens/upgrade_pop_up.h"
#include "shop_fixture.h"

namespace {

// Each test starts from erased preferences with the shop controllers already loaded, then
// instantiates one shipped template into that world.
class ShopTemplatesTest : public GameplayFixture {
protected:
    void SetUp() override {
        GameplayFixture::SetUp();
        // Erased before the scene is loaded and the data initialised, so no level stored earlier
        // can be read; the "Lv. 1" expected below depends on it.
        engine::Prefs::EraseAll();
        shop_test::RegisterTypes();
        engine::SceneLoader::LoadDocument(world, {{"objects", {shop_test::Controllers(false, 30)}}},
                                          "test.json");
        shop_test::InitializeData();
    }
    void TearDown() override {
        // Erased again so that nothing saved here reaches the next test.
        engine::Prefs::EraseAll();
        GameplayFixture::TearDown();
    }
};

TEST_F(ShopTemplatesTest, TheUpgradePopUpWiresThreeDifferentUpgrades) {
    engine::SceneObject& root = engine::SceneLoader::Instantiate(world, "Templates/UI/UpgradePopUp");
    UpgradePopUp* popUp = root.Get<UpgradePopUp>();
    ASSERT_NE(popUp, nullptr);
    EXPECT_FALSE(popUp->IsOpen());
    popUp->Open();
    ASSERT_EQ(popUp->Upgrades().size(), 3u);
    // A set drops duplicates: one behaviour wired twice would leave two names and fail the
    // comparison with the three expected.
    std::set<std::string> names;
    for (const auto& ref : popUp->Upgrades()) {
        // Asserted, not merely expected, because the lines below dereference it.
        ASSERT_TRUE(ref);
        names.insert(std::string(ref->UpgradeName()));
        SCOPED_TRACE(ref->UpgradeName());
        EXPECT_NE(ref->GetButton(), nullptr);
        EXPECT_NE(ref->GetCanvasGroup(), nullptr);
        ASSERT_NE(ref->LevelText(), nullptr);
        ASSERT_NE(ref->PriceText(), nullptr);
        EXPECT_EQ(ref->GetUpgradePopUp(), popUp);
        EXPECT_EQ(ref->LevelText()->Text(), "Lv. 1");
    }
    EXPECT_EQ(names, (std::set<std::string>{"Growth", "Durability", "Income"}));
}

TEST_F(ShopTemplatesTest, TheShopHoldsNineSkinsInIndexOrderEachWithItsOwnTexture) {
    engine::SceneObject& root = engine::SceneLoader::Instantiate(world, "Templates/UI/SkinPopUp");
    SkinPopUp* shop = root.Get<SkinPopUp>();
    ASSERT_NE(shop, nullptr);
    shop->Open();
    // A lower bound, so a tenth skin may be added; the loop then holds it to the same rules.
    ASSERT_GE(shop->Skins().size(), 9u);
    EXPECT_NE(shop->OpenSkinButton(), nullptr);
    EXPECT_NE(shop->RewardedSkinButton(), nullptr);
    EXPECT_NE(shop->PriceText(), nullptr);
    std::set<std::string> contents;
    for (std::size_t k = 0; k < shop->Skins().size(); ++k) {
        const SkinButtonBehaviour* skin = shop->Skins()[k].Get();
        ASSERT_NE(skin, nullptr);
        SCOPED_TRACE(skin->Index());
        // Positions count from 0 and skin indices from 1: position 0 must hold skin 1, whose
        // texture is Skin1.png.
        EXPECT_EQ(skin->Index(), static_cast<int>(k) + 1);
        for (engine::SceneObject* part : {skin->UnlockContainer(), skin->LockContainer(),
                                          skin->SelectedContainer(), skin->FocusContainer()})
            EXPECT_NE(part, nullptr);
        const engine::Image* face = skin->UnlockContainer()->Get<engine::Image>();
        ASSERT_NE(face, nullptr);
        EXPECT_NE(face->GetTexture(), nullptr);
        // The ground texture the tracks show for this skin: a file of its own, unlike any other.
        const std::string path = "Textures/Skins/Skin" + std::to_string(skin->Index()) + ".png";
        // Checked before reading, since a missing file would otherwise go into the set as an empty
        // string.
        ASSERT_TRUE(engine::Resources::Exists(path)) << path;
        std::ifstream file(engine::Resources::Resolve(path), std::ios::binary);
        // Whole files are compared byte by byte, so a texture copied under a new name adds no
        // entry.
        contents.insert(std::string(std::istreambuf_iterator<char>(file), {}));
    }
    // Two skins with the same bytes leave fewer entries than skins.
    EXPECT_EQ(contents.size(), shop->Skins().size());
}

}  // namespace
