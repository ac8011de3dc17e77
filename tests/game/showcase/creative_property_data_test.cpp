#include "game/showcase/creative_property_data.h"

#include <gtest/gtest.h>

#include "engine/data/data_error.h"
#include "showcase_fixture.h"

namespace showcase_test {
namespace {

class CreativePropertyDataTest : public ShowcaseFixture {};

TEST_F(CreativePropertyDataTest, ReadsEveryFieldOfALookFile) {
    auto look = CreativePropertyData::FromJson(nlohmann::json::parse(R"({"version": 1,
        "_creativeSkyboxType": 1, "_skybox": "Materials/SeaAuthored", "_creativeFogType": 1,
        "_fogColor": "#336699", "_creativeSeaType": 1, "_seaMaterial": "Materials/SeaAuthored",
        "_creativeBuildingType": 2})"),
                                               "Looks/Test.json");
    EXPECT_EQ(look->CreativeSkyboxType(), CreativeSkyboxType::Skybox);
    EXPECT_EQ(look->Skybox(), materials["SeaAuthored"]);
    EXPECT_EQ(look->CreativeFogType(), CreativeFogType::Fog);
    EXPECT_EQ(look->FogColor(), *engine::Color::FromHex("#336699"));
    EXPECT_EQ(look->CreativeSeaType(), CreativeSeaType::Sea);
    EXPECT_EQ(look->SeaMaterial(), materials["SeaAuthored"]);
    EXPECT_EQ(look->CreativeBuildingType(), CreativeBuildingType::Building2);
}

TEST_F(CreativePropertyDataTest, BadFilesFailNamingTheFileAndTheField) {
    struct Case {
        const char* json;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"_creativeFogType": 2})",
         "Looks/Bad.json: /: CreativePropertyData._creativeFogType: expected 0 (None) or 1 (Fog)"},
        {R"({"_creativeBuildingType": 3})",
         "CreativePropertyData._creativeBuildingType: expected 0 (None), 1"},
        {R"({"_creativeSkyboxType": -1})", "CreativePropertyData._creativeSkyboxType"},
        {R"({"_creativeSeaType": 1})", "CreativePropertyData._seaMaterial: a look with the sea"},
        {R"({"_creativeSkyboxType": 1})", "CreativePropertyData._skybox: a look with a sky"},
        {R"({"_fogColor": "orange"})", "CreativePropertyData._fogColor: expected a colour"},
        {R"({"_creativeSeaType": "Sea"})",
         "CreativePropertyData._creativeSeaType: expected an enumeration value"},
        {R"({"_sky": 1})", "CreativePropertyData._sky: unknown field"},
        {R"({"version": 2})", "CreativePropertyData.version: expected version 1"},
        {R"([1, 2])", "expected an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            CreativePropertyData::FromJson(nlohmann::json::parse(c.json), "Looks/Bad.json");
            ADD_FAILURE() << "accepted";
        } catch (const engine::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind("Looks/Bad.json", 0), 0u) << e.what();
        }
    }
}

TEST_F(CreativePropertyDataTest, TheLoaderReadsLooksByPathWithOrWithoutTheExtension) {
    world.WriteAsset("Looks/Plain.json",
                     nlohmann::json::parse(R"({"_creativeFogType": 1, "_fogColor": [0, 0, 1, 1]})"));
    auto look = CreativePropertyData::Load("Looks/Plain");
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->CreativeFogType(), CreativeFogType::Fog);
    EXPECT_EQ(look->FogColor(), engine::Color(0, 0, 1, 1));
    EXPECT_EQ(look->CreativeSkyboxType(), CreativeSkyboxType::None);  // unset fields keep their defaults
    EXPECT_EQ(CreativePropertyData::Load("Looks/Plain.json")->FogColor(), look->FogColor());
    EXPECT_THROW(CreativePropertyData::Load("Looks/Missing"), engine::DataError);
}

}  // namespace
}  // namespace showcase_test
