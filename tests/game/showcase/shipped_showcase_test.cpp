// The showcase as shipped: the template in assets/, its four looks, sea, building sets and
// island, loaded with the real shaders and materials.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/data/resources.h"
#include "engine/data/scene_loader.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_module.h"
#include "engine/render/render_settings.h"
#include "game/showcase/creative_controller.h"
#include "game/showcase/creative_island.h"
#include "game/showcase/showcase_module.h"

namespace {

// Reuses whatever context is already current. Otherwise it makes one hidden 64 by 64 context and
// keeps it in a static, so later tests in the process share it and repeated calls return early.
void RequireGl() {
    static std::unique_ptr<engine::GlContext> own;
    if (engine::GlContext::Current() || own) return;
    engine::GlContext::Options options;
    options.width = 64;
    options.height = 64;
    options.hidden = true;
    own = std::make_unique<engine::GlContext>(options);
}

class ShippedShowcaseTest : public ::testing::Test {
protected:
    // The old asset root is saved before it is replaced, so TearDown can put it back. The context
    // and component registrations come before Instantiate, which needs them to build the
    // template's real materials and components. The fixed seed makes random draws repeat from run
    // to run.
    void SetUp() override {
        savedRoot = engine::Resources::Root();
        engine::Resources::SetRoot(SNOWROLL_ASSETS);
        RequireGl();
        engine::RegisterRenderModule();
        RegisterShowcaseComponents();
        engine::RenderSettings::Reset();
        engine::Random::Seed(11);
        root = &engine::SceneLoader::Instantiate(world, "Templates/Showcase/Showcase");
        controller = root->Get<CreativeController>();
        // A fatal failure here skips the test body, so the tests can use the controller without
        // checking it again.
        ASSERT_NE(controller, nullptr);
    }
    void TearDown() override {
        engine::RenderSettings::Reset();
        engine::Resources::SetRoot(savedRoot);
    }

    // The path must exist in the template, since the lookup result is dereferenced unchecked. An
    // object under an inactive parent counts as hidden even if its own flag is on.
    bool Shown(const char* path) const { return root->FindDescendant(path)->IsActiveInHierarchy(); }

    std::filesystem::path savedRoot;
    engine::World world;
    engine::SceneObject* root = nullptr;
    CreativeController* controller = nullptr;
};

TEST_F(ShippedShowcaseTest, FourLooksEachWithItsOwnSkyAndThePlainLookShowsNothingExtra) {
    ASSERT_EQ(controller->LookCount(), 4u);
    // Holds raw pointers, and the null of the look without a sky material counts as an entry too:
    // four entries mean three different materials plus null.
    std::set<engine::Material*> skies;
    bool seaSeen = false, chaletsSeen = false, towersSeen = false;
    for (int look = 0; look < 4; ++look) {
        SCOPED_TRACE(look);
        controller->ChangeCreativeData(static_cast<CreativeType>(look));
        skies.insert(engine::RenderSettings::SkyMaterial().get());
        const bool sea = Shown("Sea");
        const bool chalets = Shown("Village/Chalet1");
        const bool towers = Shown("Towers/Tower1");
        EXPECT_FALSE(chalets && towers);
        if (look == static_cast<int>(CreativeType::Gameplay)) {
            EXPECT_EQ(engine::RenderSettings::SkyMaterial(), nullptr);  // the scene's own gradient
            EXPECT_FALSE(sea || chalets || towers);
        }
        seaSeen |= sea;
        chaletsSeen |= chalets;
        towersSeen |= towers;
    }
    EXPECT_EQ(skies.size(), 4u);
    EXPECT_TRUE(seaSeen);
    EXPECT_TRUE(chaletsSeen);
    EXPECT_TRUE(towersSeen);
}

TEST_F(ShippedShowcaseTest, TheIslandPlantsThreeOfItsPoolWhenTheSeaFirstShows) {
    // Visibility is tested before each change, so the loop stops at the first look with the sea
    // and no later look can disturb the island.
    for (int look = 0; look < 4 && !Shown("Sea"); ++look)
        controller->ChangeCreativeData(static_cast<CreativeType>(look));
    ASSERT_TRUE(Shown("Sea"));
    auto* island = root->FindDescendant("Sea/Island")->Get<CreativeIsland>();
    ASSERT_NE(island, nullptr);
    EXPECT_GE(island->Trees().size(), 6u);
    EXPECT_GE(island->TreeMaterials().size(), 3u);
    EXPECT_GE(island->Spots().size(), 5u);
    int planted = 0;
    // Reads each tree's own flag, so the count does not depend on whether its parents are shown.
    for (const auto& tree : island->Trees()) planted += tree->IsActiveSelf() ? 1 : 0;
    EXPECT_EQ(planted, CreativeIsland::kPlantedTrees);
}

}  // namespace
