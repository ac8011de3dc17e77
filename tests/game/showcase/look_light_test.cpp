// A look's own light: the sun's colour, strength and direction, the ambient hemisphere and the
// fog's range, applied with the rest of the look, and left alone by a look that brings none.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/transform.h"
#include "engine/data/data_error.h"
#include "engine/render/light.h"
#include "game/showcase/creative_look_switch.h"
#include "showcase_fixture.h"

namespace showcase_test {
namespace {

// The sun values differ from those of the sun that SetUp loads, so finding them later shows that
// the look was applied.
LookLight Dusk() {
    LookLight light;
    light._sunColor = {1.0f, 0.6f, 0.3f, 1.0f};
    light._sunIntensity = 0.7f;
    light._sunAngles = {12.0f, -30.0f, 0.0f};
    light._ambientSky = {0.8f, 0.5f, 0.5f, 1.0f};
    light._ambientGround = {0.3f, 0.2f, 0.3f, 1.0f};
    light._fogStart = 25.0f;
    light._fogEnd = 90.0f;
    return light;
}

class LookLightTest : public ShowcaseFixture {
protected:
    void SetUp() override {
        ShowcaseFixture::SetUp();
        // Look 1 brings a dusk light; the others bring none.
        CreativePropertyData dusk(CreativeSkyboxType::Skybox, materials["SkyA"], CreativeFogType::Fog, kWarm,
                                  CreativeSeaType::None, nullptr, CreativeBuildingType::Building1);
        dusk.SetLight(Dusk());
        ProvideLook("Looks/L1", dusk);
        // The sun is loaded from its own document before a test loads the showcase. It starts at
        // intensity 1.1, so a later 0.7 must come from the look.
        sun = world
                  .Load(nlohmann::json::parse(R"({"objects": [{"name": "Sun",
            "transform": {"rotation": [50, 150, 0]},
            "components": [{"type": "Light", "color": "#FFFFFF", "intensity": 1.1}]}]})"))
                  .front()
                  ->Get<engine::Light>();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests may use sun
        // without checking it.
        ASSERT_NE(sun, nullptr);
    }

    engine::Light* sun = nullptr;
};

TEST_F(LookLightTest, ALookSetsTheSunTheAmbientAndTheFogRange) {
    CreativeController& controller = LoadShowcase();
    world.Step();
    controller.ChangeCreativeData(CreativeType::Creative1);
    const LookLight expected = Dusk();
    EXPECT_EQ(sun->GetColor(), expected._sunColor);
    EXPECT_FLOAT_EQ(sun->Intensity(), 0.7f);
    // Turning the +Z axis by the look's angles gives the wanted direction. For unit vectors the
    // dot product is the cosine of the angle between them, so a slack of 0.0001 allows about 0.8
    // degrees. Comparing directions avoids comparing Euler angles, which can differ for the same
    // rotation.
    const glm::vec3 wanted = engine::QuatFromEulerDegrees(expected._sunAngles) * glm::vec3(0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(glm::dot(sun->Direction(), wanted), 1.0f, 1e-4f);
    const engine::RenderSettingsValues& s = engine::RenderSettings::Current();
    EXPECT_EQ(s.ambientSky, expected._ambientSky);
    EXPECT_EQ(s.ambientGround, expected._ambientGround);
    EXPECT_FLOAT_EQ(s.fogStart, 25.0f);
    EXPECT_FLOAT_EQ(s.fogEnd, 90.0f);
    EXPECT_EQ(s.skyMaterial, materials["SkyA"]);
}

TEST_F(LookLightTest, ALookWithoutALightKeepsTheLightTheLastOneSet) {
    CreativeController& controller = LoadShowcase();
    world.Step();
    controller.ChangeCreativeData(CreativeType::Creative1);
    // Look 2 has no light, so intensity and fog must still be those of look 1, not the 1.1 the sun
    // was loaded with.
    controller.ChangeCreativeData(CreativeType::Creative2);
    EXPECT_FLOAT_EQ(sun->Intensity(), 0.7f);
    EXPECT_FLOAT_EQ(engine::RenderSettings::Current().fogEnd, 90.0f);
}

// Without a switch holding it, a level's own settings built later win over the look.
TEST_F(LookLightTest, ALookNotHeldGivesWayToALevelsSettings) {
    CreativeController& controller = LoadShowcase();
    world.Step();
    controller.ChangeCreativeData(CreativeType::Creative1);
    EXPECT_FLOAT_EQ(sun->Intensity(), 0.7f);
    world.Load(nlohmann::json::parse(R"({"objects": [{"name": "Level", "components": [
        {"type": "RenderSettings", "fogStart": 5, "fogEnd": 500}]}]})"));
    // Gives anything that might reapply the look a frame to do so; the level's 5 must survive it,
    // where the look had 25.
    world.Step();
    EXPECT_FLOAT_EQ(engine::RenderSettings::Current().fogStart, 5.0f);
}

// A level built after the look was chosen brings its own RenderSettings; the chosen look is
// back on screen in the same frame, before it is drawn.
TEST_F(LookLightTest, ALookChosenWithTheSwitchHoldsItsLightOverALevelBuiltLater) {
    nlohmann::json scene = Scene();
    scene["objects"][0]["components"].push_back(
        {{"type", "CreativeLookSwitch"}, {"_creativeController", "@showcase:CreativeController"}});
    CreativeLookSwitch* lookSwitch = world.Load(scene).front()->Get<CreativeLookSwitch>();
    ASSERT_NE(lookSwitch, nullptr);
    world.Step();
    // SetLook goes through the switch, which is what makes the look held. Changing it on the
    // controller alone, as the previous test does, leaves it free to be overridden.
    lookSwitch->SetLook(1);
    EXPECT_TRUE(lookSwitch->IsLookHeld());
    world.Load(nlohmann::json::parse(R"({"objects": [{"name": "Level", "components": [
        {"type": "RenderSettings", "fogStart": 5, "fogEnd": 500}]}]})"));
    // Shows that the level did take over on loading. Without this, finding 25 after the step would
    // not prove that the look was put back.
    ASSERT_FLOAT_EQ(engine::RenderSettings::Current().fogStart, 5.0f);
    world.Step();
    EXPECT_FLOAT_EQ(engine::RenderSettings::Current().fogStart, 25.0f);
    EXPECT_EQ(engine::RenderSettings::SkyMaterial(), materials["SkyA"]);
    EXPECT_FLOAT_EQ(sun->Intensity(), 0.7f);
}

TEST_F(LookLightTest, ALightInALookFileIsReadWhole) {
    auto look = CreativePropertyData::FromJson(nlohmann::json::parse(R"({"_light": {
        "_sunColor": "#FF8040", "_sunIntensity": 0.5, "_sunAngles": [10, 20, 0],
        "_ambientSky": "#102030", "_ambientGround": "#000000", "_fogStart": 10, "_fogEnd": 60}})"),
                                               "Looks/Test.json");
    // This has to be a fatal check: the lines below dereference the optional, which is undefined
    // when it is empty.
    ASSERT_TRUE(look->Light().has_value());
    EXPECT_EQ(look->Light()->_sunColor, *engine::Color::FromHex("#FF8040"));
    EXPECT_FLOAT_EQ(look->Light()->_sunIntensity, 0.5f);
    EXPECT_EQ(look->Light()->_sunAngles, glm::vec3(10.0f, 20.0f, 0.0f));
    EXPECT_FLOAT_EQ(look->Light()->_fogEnd, 60.0f);
    // A light is optional: an empty object is a valid look without one.
    EXPECT_FALSE(CreativePropertyData::FromJson(nlohmann::json::object(), "Looks/None.json")->Light());
}

TEST_F(LookLightTest, ABrokenLightFailsNamingTheFileAndTheField) {
    // Holds the valid fields without braces and without the fog range, so a case can append its
    // own ending. Cases that break one of these fields write out the whole object instead.
    const std::string whole = R"("_sunColor": "#FFFFFF", "_sunIntensity": 1, "_sunAngles": [50, 150, 0],
        "_ambientSky": "#FFFFFF", "_ambientGround": "#808080")";
    struct Case {
        std::string light;
        const char* expected;
    };
    // The fog must end strictly beyond its start: 40 to 40 is refused. Inner fields are named by a
    // dotted path through _light, and the last case puts a string in place of the object.
    const Case cases[] = {
        {"{" + whole + R"(, "_fogStart": 40})", "CreativePropertyData._light._fogEnd: missing"},
        {"{" + whole + R"(, "_fogStart": 40, "_fogEnd": 40})",
         "CreativePropertyData._light._fogEnd: expected a distance beyond _fogStart"},
        {R"({"_sunColor": "#FFFFFF", "_sunIntensity": -1, "_sunAngles": [50, 150, 0], "_ambientSky": "#FFFFFF",
             "_ambientGround": "#808080", "_fogStart": 1, "_fogEnd": 2})",
         "CreativePropertyData._light._sunIntensity: expected a number of at least 0"},
        {"{" + whole + R"(, "_fogStart": 1, "_fogEnd": 2, "_moon": 1})",
         "CreativePropertyData._light._moon: unknown field"},
        {R"({"_sunColor": "#FFFFFF", "_sunIntensity": 1, "_sunAngles": "up", "_ambientSky": "#FFFFFF",
             "_ambientGround": "#808080", "_fogStart": 1, "_fogEnd": 2})",
         "CreativePropertyData._light._sunAngles"},
        {R"("bright")", "CreativePropertyData._light: expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.light);
        try {
            // The case text is pasted in as the value of _light, so it has to be valid JSON
            // itself; otherwise the parser would throw its own error before the look is read.
            CreativePropertyData::FromJson(nlohmann::json::parse(R"({"_light": )" + c.light + "}"),
                                           "Looks/Bad.json");
            ADD_FAILURE() << "accepted";
        } catch (const engine::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind("Looks/Bad.json", 0), 0u) << e.what();
        }
    }
}

}  // namespace
}  // namespace showcase_test
