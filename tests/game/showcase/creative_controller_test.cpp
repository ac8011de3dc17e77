#include "game/showcase/creative_controller.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

#include "engine/core/random.h"
#include "engine/data/scene_loader.h"
#include "showcase_fixture.h"

namespace showcase_test {
namespace {

using engine::RenderSettings;

class CreativeControllerTest : public ShowcaseFixture {};

TEST_F(CreativeControllerTest, RepeatedStartsShowEachOfTheFourLooksAboutEquallyOften) {
    constexpr int kStarts = 400;
    std::array<int, 4> counts{};
    for (int seed = 1; seed <= kStarts; ++seed) {
        engine::Random::Seed(static_cast<std::uint64_t>(seed));
        engine::World start;
        auto roots = engine::SceneLoader::LoadDocument(start, Scene(), "Test.json");
        const int look = roots.front()->Get<CreativeController>()->CurrentIndex();
        ASSERT_GE(look, 0);
        ASSERT_LT(look, 4);
        ++counts[static_cast<std::size_t>(look)];
    }
    // 100 expected each; 55 and 145 lie more than five standard deviations out.
    for (std::size_t look = 0; look < counts.size(); ++look) {
        SCOPED_TRACE("look " + std::to_string(look));
        EXPECT_GT(counts[look], 55);
        EXPECT_LT(counts[look], 145);
    }
}

TEST_F(CreativeControllerTest, CreationAppliesTheDrawnLookAndLogsIt) {
    CreativeController& controller = LoadShowcase();
    const auto applied = world.Events("look_applied");
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0]["look"], controller.CurrentIndex());
    const bool hasSea = controller.CurrentIndex() >= 2;
    EXPECT_EQ(Shown("Sea"), hasSea);
}

TEST_F(CreativeControllerTest, SteppingFollowsTheOrderAndWrapsFromTheLastToGameplay) {
    struct Case {
        CreativeType from;
        CreativeType next;
    };
    const Case cases[] = {{CreativeType::Gameplay, CreativeType::Creative1},
                          {CreativeType::Creative1, CreativeType::Creative2},
                          {CreativeType::Creative2, CreativeType::Creative3},
                          {CreativeType::Creative3, CreativeType::Gameplay}};
    CreativeController& controller = LoadShowcase();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.from));
        controller.ChangeCreativeData(c.from);
        controller.ChangeCreativeData();
        EXPECT_EQ(controller.CurrentIndex(), static_cast<int>(c.next));
        EXPECT_EQ(world.Events("look_applied").back()["look"], static_cast<int>(c.next));
    }
}

TEST_F(CreativeControllerTest, SkyIsTheLookMaterialOrNoneForTheGradient) {
    CreativeController& controller = LoadShowcase();
    controller.ChangeCreativeData(CreativeType::Creative2);
    EXPECT_EQ(RenderSettings::SkyMaterial(), materials["SkyB"]);
    controller.ChangeCreativeData(CreativeType::Gameplay);
    EXPECT_EQ(RenderSettings::SkyMaterial(), nullptr);
    controller.ChangeCreativeData(CreativeType::Creative3);
    EXPECT_EQ(RenderSettings::SkyMaterial(), materials["SkyA"]);
}

TEST_F(CreativeControllerTest, FogOffKeepsTheLastColourAndTheNextFogShowsItsOwn) {
    CreativeController& controller = LoadShowcase();
    controller.ChangeCreativeData(CreativeType::Creative1);
    EXPECT_TRUE(RenderSettings::FogEnabled());
    EXPECT_EQ(RenderSettings::FogColor(), kWarm);

    controller.ChangeCreativeData(CreativeType::Creative2);
    EXPECT_FALSE(RenderSettings::FogEnabled());
    EXPECT_EQ(RenderSettings::FogColor(), kWarm);  // not the look's unused colour

    controller.ChangeCreativeData(CreativeType::Creative3);
    EXPECT_TRUE(RenderSettings::FogEnabled());
    EXPECT_EQ(RenderSettings::FogColor(), kBlue);
}

TEST_F(CreativeControllerTest, SeaShowsWithTheLookMaterialAndHidesWithoutSea) {
    CreativeController& controller = LoadShowcase();
    auto* renderer = showcase->FindChild("Sea")->Get<engine::Renderable>();
    ASSERT_NE(renderer, nullptr);
    controller.ChangeCreativeData(CreativeType::Creative2);
    EXPECT_TRUE(Shown("Sea"));
    EXPECT_EQ(renderer->GetMaterial(), materials["SeaA"]);
    controller.ChangeCreativeData(CreativeType::Creative1);
    EXPECT_FALSE(Shown("Sea"));
    controller.ChangeCreativeData(CreativeType::Creative3);
    EXPECT_TRUE(Shown("Sea"));
    EXPECT_EQ(renderer->GetMaterial(), materials["SeaB"]);
    controller.ChangeCreativeData(CreativeType::Gameplay);
    EXPECT_FALSE(Shown("Sea"));
}

TEST_F(CreativeControllerTest, EachLookShowsExactlyItsBuildingSetAndASharedObjectWithEither) {
    struct Case {
        CreativeType look;
        bool chalets;
        bool towers;
    };
    // Stepping through every pair of sets in turn, each look hides what the one before showed.
    const Case cases[] = {{CreativeType::Creative1, true, false}, {CreativeType::Creative2, false, true},
                          {CreativeType::Gameplay, false, false}, {CreativeType::Creative3, true, false},
                          {CreativeType::Creative2, false, true}, {CreativeType::Creative1, true, false}};
    CreativeController& controller = LoadShowcase();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.look));
        controller.ChangeCreativeData(c.look);
        EXPECT_EQ(Shown("ChaletA"), c.chalets);
        EXPECT_EQ(Shown("ChaletB"), c.chalets);
        EXPECT_EQ(Shown("TowerA"), c.towers);
        EXPECT_EQ(Shown("TowerB"), c.towers);
        EXPECT_EQ(Shown("Shelf"), c.chalets || c.towers);
    }
}

TEST_F(CreativeControllerTest, AnOutOfRangeFieldStopsTheLookThereKeepingTheAspectsBeforeIt) {
    // Looks built in code can hold any number; the fog field is the second aspect. Key 4 is
    // never drawn at creation, so only the explicit call below applies it.
    ProvideLook("Looks/Bad",
                {CreativeSkyboxType::Skybox, materials["SkyB"], static_cast<CreativeFogType>(7), kWarm,
                 CreativeSeaType::Sea, materials["SeaA"], CreativeBuildingType::Building2});
    nlohmann::json scene = Scene();
    auto& looks = scene["objects"][0]["components"][0]["_creativeDictionary"];
    looks["keyData"].push_back(4);
    looks["valueData"].push_back("Looks/Bad");
    showcase = world.Load(scene).front();
    CreativeController& controller = *showcase->Get<CreativeController>();
    controller.ChangeCreativeData(CreativeType::Gameplay);
    const std::size_t logged = world.Events("look_applied").size();

    EXPECT_THROW(controller.ChangeCreativeData(static_cast<CreativeType>(4)), std::out_of_range);
    EXPECT_EQ(RenderSettings::SkyMaterial(), materials["SkyB"]);  // the sky came first
    EXPECT_TRUE(RenderSettings::FogEnabled());                    // as Gameplay left it
    EXPECT_EQ(RenderSettings::FogColor(), kGrey);
    EXPECT_FALSE(Shown("Sea"));
    EXPECT_FALSE(Shown("TowerA"));
    EXPECT_EQ(world.Events("look_applied").size(), logged);
}

TEST_F(CreativeControllerTest, ALookThatIsNotRegisteredIsAConfigurationFault) {
    CreativeController& controller = LoadShowcase();
    EXPECT_THROW(controller.ChangeCreativeData(static_cast<CreativeType>(4)), std::out_of_range);
}

TEST_F(CreativeControllerTest, StartPutsTheLookSkyAndFogBackOverTheSceneRenderSettings) {
    struct Expected {
        const char* sky;  // nullptr: the gradient
        bool fog;
        engine::Color fogColor;
    };
    const Expected byLook[] = {
        {nullptr, true, kGrey}, {"SkyA", true, kWarm}, {"SkyB", false, kMagenta}, {"SkyA", true, kBlue}};
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        engine::Random::Seed(seed);
        engine::RenderSettings::Reset();
        engine::World start;
        nlohmann::json scene = Scene();
        // A RenderSettings of the same scene copies its own values when enabled, after every creation.
        scene["objects"].push_back(nlohmann::json::parse(R"({"name": "Settings", "components": [
            {"type": "RenderSettings", "fog": true, "fogColor": [1, 0, 1, 1]}]})"));
        auto roots = engine::SceneLoader::LoadDocument(start, scene, "Test.json");
        const int look = roots.front()->Get<CreativeController>()->CurrentIndex();
        SCOPED_TRACE("seed " + std::to_string(seed) + ", look " + std::to_string(look));
        start.Frame(1.0f / 60.0f);
        const Expected& e = byLook[look];
        EXPECT_EQ(RenderSettings::SkyMaterial(), e.sky ? materials[e.sky] : nullptr);
        EXPECT_EQ(RenderSettings::FogEnabled(), e.fog);
        EXPECT_EQ(RenderSettings::FogColor(), e.fogColor);
    }
}

}  // namespace
}  // namespace showcase_test
