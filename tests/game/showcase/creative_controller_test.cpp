/*
 * Checks how the controller draws a look at creation, applies it and steps to the next, and how it
 * reports a scene that lacks what a look needs. Most tests load the fixture's scene, choose a look
 * through ChangeCreativeData and read the result from the shared RenderSettings, from which
 * objects are shown, and from the look_applied log. Creation draws its look at random, so a test
 * either sets a look explicitly or accepts whichever was drawn. RenderSettings outlives a single
 * world, so tests that compare it first bring it to a known state.
 */
#include "game/showcase/creative_controller.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/core/hook_error.h"
#include "engine/core/random.h"
#include "engine/data/data_error.h"
#include "engine/data/scene_loader.h"
#include "showcase_fixture.h"

namespace showcase_test {
namespace {

using engine::RenderSettings;

class CreativeControllerTest : public ShowcaseFixture {};

TEST_F(CreativeControllerTest, RepeatedStartsShowEachOfTheFourLooksAboutEquallyOften) {
    // 400 starts over 4 looks give a standard deviation of about 8.7, the square root of 400 * 1/4
    // * 3/4, so a margin of 45 is about 5.2 of them.
    constexpr int kStarts = 400;
    std::array<int, 4> counts{};
    for (int seed = 1; seed <= kStarts; ++seed) {
        // A seed of its own for each start makes the run repeatable: the counts change only if the
        // generator or the draw does.
        engine::Random::Seed(static_cast<std::uint64_t>(seed));
        // A separate world per start, since the look is drawn as the controller is created.
        engine::World start;
        auto roots = engine::SceneLoader::LoadDocument(start, Scene(), "Test.json");
        const int look = roots.front()->Get<CreativeController>()->CurrentIndex();
        // Both bounds are asserted because the value indexes the array below.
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
    // One record means creation applied its look once.
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0]["look"], controller.CurrentIndex());
    // Creative2 and Creative3, the looks numbered 2 and 3, are the ones with a sea, so the scene
    // can be checked whichever was drawn.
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
        // Sets the starting point explicitly, so no row depends on the drawn look or on the row
        // before it.
        controller.ChangeCreativeData(c.from);
        // Without an argument the call steps on from the current look; from 3 it goes back to 0.
        controller.ChangeCreativeData();
        EXPECT_EQ(controller.CurrentIndex(), static_cast<int>(c.next));
        // Each row logs twice, once for the set and once for the step, so the last record is the
        // step's.
        EXPECT_EQ(world.Events("look_applied").back()["look"], static_cast<int>(c.next));
    }
}

TEST_F(CreativeControllerTest, SkyIsTheLookMaterialOrNoneForTheGradient) {
    CreativeController& controller = LoadShowcase();
    controller.ChangeCreativeData(CreativeType::Creative2);
    EXPECT_EQ(RenderSettings::SkyMaterial(), materials["SkyB"]);
    // Placed between two looks with a material, so the null must come from clearing the sky and
    // not from its never having been set.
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

    // Comes after a look with warm fog, so a colour written while the fog is off would show as a
    // change from warm.
    controller.ChangeCreativeData(CreativeType::Creative2);
    EXPECT_FALSE(RenderSettings::FogEnabled());
    EXPECT_EQ(RenderSettings::FogColor(), kWarm);  // not the look's unused colour

    controller.ChangeCreativeData(CreativeType::Creative3);
    EXPECT_TRUE(RenderSettings::FogEnabled());
    EXPECT_EQ(RenderSettings::FogColor(), kBlue);
}

TEST_F(CreativeControllerTest, SeaShowsWithTheLookMaterialAndHidesWithoutSea) {
    CreativeController& controller = LoadShowcase();
    // Fetched once and used throughout: the looks share one sea object and swap its material.
    auto* renderer = showcase->FindChild("Sea")->Get<engine::Renderable>();
    ASSERT_NE(renderer, nullptr);
    controller.ChangeCreativeData(CreativeType::Creative2);
    EXPECT_TRUE(Shown("Sea"));
    EXPECT_EQ(renderer->GetMaterial(), materials["SeaA"]);
    // A look without sea between two with it, so the sea must be shown again as well as given its
    // new material.
    controller.ChangeCreativeData(CreativeType::Creative1);
    EXPECT_FALSE(Shown("Sea"));
    controller.ChangeCreativeData(CreativeType::Creative3);
    EXPECT_TRUE(Shown("Sea"));
    EXPECT_EQ(renderer->GetMaterial(), materials["SeaB"]);
    controller.ChangeCreativeData(CreativeType::Gameplay);
    // The last look had the sea on, so this step has to hide it.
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
        // Both members of a set are checked, so a look that switched only the first object would
        // fail.
        EXPECT_EQ(Shown("ChaletA"), c.chalets);
        EXPECT_EQ(Shown("ChaletB"), c.chalets);
        EXPECT_EQ(Shown("TowerA"), c.towers);
        EXPECT_EQ(Shown("TowerB"), c.towers);
        // The shelf belongs to both sets. Going from chalets to towers, the old set has to be
        // hidden before the new one is shown; in the reverse order the shelf would end up hidden.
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
    // A reference into the scene document, so the additions below change what is loaded.
    auto& looks = scene["objects"][0]["components"][0]["_creativeDictionary"];
    // Keys and values are parallel arrays matched by position, so each needs its new entry at the
    // end.
    looks["keyData"].push_back(4);
    looks["valueData"].push_back("Looks/Bad");
    // Stored in the fixture's member, so that Shown looks at this scene.
    showcase = world.Load(scene).front();
    CreativeController& controller = *showcase->Get<CreativeController>();
    // Gives a known start that differs from the bad look in every aspect: no sky material, grey
    // fog, no sea and no towers. Whatever the bad look applied before it stopped can then be seen.
    controller.ChangeCreativeData(CreativeType::Gameplay);
    // Creation and the Gameplay call have already logged, so only growth beyond this count would
    // matter.
    const std::size_t logged = world.Events("look_applied").size();

    EXPECT_THROW(controller.ChangeCreativeData(static_cast<CreativeType>(4)), std::out_of_range);
    EXPECT_EQ(RenderSettings::SkyMaterial(), materials["SkyB"]);  // the sky came first
    EXPECT_TRUE(RenderSettings::FogEnabled());                    // as Gameplay left it
    EXPECT_EQ(RenderSettings::FogColor(), kGrey);
    // The bad look asks for the sea and set 2, but both come after the fog and are never reached.
    EXPECT_FALSE(Shown("Sea"));
    EXPECT_FALSE(Shown("TowerA"));
    // A look is logged only once it is fully applied, so one that stops halfway leaves no record.
    EXPECT_EQ(world.Events("look_applied").size(), logged);
}

// The message of the data error `action` throws, seen through the hook that may wrap it; a
// failure of the test for any other outcome.
std::string DataErrorOf(const std::function<void()>& action) {
    // Two nested blocks are needed: what a handler throws is not caught by its neighbours on the
    // same try, only by an enclosing one.
    try {
        try {
            action();
        } catch (const engine::HookError& e) {
            // Throws the wrapped cause again, so the outer handlers see the same error whether or
            // not a hook wrapped it.
            std::rethrow_exception(e.Cause());
        }
    } catch (const engine::DataError& e) {
        // This handler stands before the general one because the first that matches is taken.
        return e.what();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "not a data error: " << e.what();
        return "";
    }
    // Reached only when the action returned normally. The failure does not stop the test, and the
    // empty string then fails the caller's comparison too.
    ADD_FAILURE() << "nothing was thrown";
    return "";
}

// A scene that lacks an entry a look needs: every look creation may draw needs no sea and only
// building set 1, and look 5 needs the sea and set 2, so only applying look 5 meets the gap.
TEST_F(CreativeControllerTest, AMissingEntryIsADataErrorNamingTheSceneObjectAndDictionary) {
    struct Case {
        const char* name;
        // Takes the gap out of the document before it is loaded; the first case leaves the fields
        // alone, since key 4 is already absent.
        std::function<void(nlohmann::json&)> edit;  // of the controller's fields
        // The look applied after loading, the one that meets the gap.
        int look;
        std::string message;
    };
    const std::string where = "Test.json: /Showcase: CreativeController.";
    const Case cases[] = {
        {"a look that is not registered", [](nlohmann::json&) {}, 4,
         where + "_creativeDictionary: no look registered under 4 (it holds 0, 1, 2, 3, 5)"},
        {"an empty sea dictionary",
         [](nlohmann::json& c) {
             // Present but empty, which must read the same as a dictionary missing from the file.
             c["_creativeSeaDictionary"] = {{"keyData", nlohmann::json::array()},
                                            {"valueData", nlohmann::json::array()}};
         },
         5, where + "_creativeSeaDictionary: no sea object under Sea (1)"},
        {"a sea object only under None",
         [](nlohmann::json& c) { c["_creativeSeaDictionary"]["keyData"] = {0}; }, 5,
         where + "_creativeSeaDictionary: no sea object under Sea (1)"},
        {"no sea dictionary in the file", [](nlohmann::json& c) { c.erase("_creativeSeaDictionary"); }, 5,
         where + "_creativeSeaDictionary: no sea object under Sea (1)"},
        {"no building set 2",
         [](nlohmann::json& c) {
             auto& sets = c["_creativeBuildingDictionary"];
             sets["keyData"] = {1};
             // Removes the second entry by position, so the values still match the single key
             // left.
             sets["valueData"].erase(1);
         },
         5, where + "_creativeBuildingDictionary: no building set under 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json scene = Scene();
        nlohmann::json& fields = scene["objects"][0]["components"][0];
        // Keys 0 to 3 reuse two looks that load in every case, 4 is left out, and 5 needs
        // everything the edits may remove.
        fields["_creativeDictionary"] = {
            {"keyData", {0, 1, 2, 3, 5}},
            {"valueData", {"Looks/L0", "Looks/L1", "Looks/L0", "Looks/L1", "Looks/L2"}}};
        // Runs after the dictionary is replaced and before the load, through a reference into the
        // scene.
        c.edit(fields);
        engine::World start;
        // Outside DataErrorOf on purpose: loading must succeed, and the error may come only from
        // the explicit call.
        auto roots = engine::SceneLoader::LoadDocument(start, scene, "Test.json");
        CreativeController& controller = *roots.front()->Get<CreativeController>();
        EXPECT_EQ(DataErrorOf([&] { controller.ChangeCreativeData(static_cast<CreativeType>(c.look)); }),
                  c.message);
    }
}

TEST_F(CreativeControllerTest, ASceneWithoutTheDrawnLookFailsToLoadNamingIt) {
    nlohmann::json scene = Scene();
    // With no key at all, the draw fails whichever look it picks, so no seed is needed.
    scene["objects"][0]["components"][0]["_creativeDictionary"] = {{"keyData", nlohmann::json::array()},
                                                                   {"valueData", nlohmann::json::array()}};
    engine::World start;
    const std::string message =
        DataErrorOf([&] { engine::SceneLoader::LoadDocument(start, scene, "Test.json"); });
    // An rfind from position 0 that returns 0 is a prefix test. The message is compared only up to
    // the look's number, because that number is drawn at random.
    EXPECT_EQ(
        message.rfind(
            "Test.json: /Showcase: CreativeController._creativeDictionary: no look registered under ", 0),
        0u)
        << message;
    // An empty dictionary is reported in words, where a filled one lists its keys.
    EXPECT_NE(message.find("(it holds none)"), std::string::npos) << message;
}

TEST_F(CreativeControllerTest, AControllerMadeInCodeNamesItsObject) {
    // No scene file is involved, so the message must start with the object's path and name no
    // file.
    engine::SceneObject& bare = world.World().CreateObject("Bare");
    const std::string message =
        DataErrorOf([&] { bare.Add<CreativeController>(); });  // creation draws a look
    EXPECT_EQ(message.rfind("/Bare: CreativeController._creativeDictionary: no look registered under ", 0),
              0u)
        << message;
    EXPECT_NE(message.find("(it holds none)"), std::string::npos) << message;
}

TEST_F(CreativeControllerTest, StartPutsTheLookSkyAndFogBackOverTheSceneRenderSettings) {
    struct Expected {
        const char* sky;  // nullptr: the gradient
        // Whether fog is on after the first frame, which for look 2 means switching off the fog
        // the scene's settings turned on.
        bool fog;
        engine::Color fogColor;
    };
    // Indexed by look number. Look 2 has its fog off and so leaves the colour alone, which is why
    // the scene's own magenta remains in that row.
    const Expected byLook[] = {
        {nullptr, true, kGrey}, {"SkyA", true, kWarm}, {"SkyB", false, kMagenta}, {"SkyA", true, kBlue}};
    // Several seeds, so that the check does not rest on a single drawn look.
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        engine::Random::Seed(seed);
        // The settings are shared between worlds; without the reset, values from the round before
        // could pass for this one's.
        engine::RenderSettings::Reset();
        engine::World start;
        nlohmann::json scene = Scene();
        // A RenderSettings of the same scene copies its own values when enabled, after every creation.
        scene["objects"].push_back(nlohmann::json::parse(R"({"name": "Settings", "components": [
            {"type": "RenderSettings", "fog": true, "fogColor": [1, 0, 1, 1]}]})"));
        auto roots = engine::SceneLoader::LoadDocument(start, scene, "Test.json");
        const int look = roots.front()->Get<CreativeController>()->CurrentIndex();
        SCOPED_TRACE("seed " + std::to_string(seed) + ", look " + std::to_string(look));
        // Start runs within the first frame, after the scene's settings were enabled, so the
        // values are compared only after it.
        start.Frame(1.0f / 60.0f);
        const Expected& e = byLook[look];
        EXPECT_EQ(RenderSettings::SkyMaterial(), e.sky ? materials[e.sky] : nullptr);
        EXPECT_EQ(RenderSettings::FogEnabled(), e.fog);
        EXPECT_EQ(RenderSettings::FogColor(), e.fogColor);
    }
}

}  // namespace
}  // namespace showcase_test
