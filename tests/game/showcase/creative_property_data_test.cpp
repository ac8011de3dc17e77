/*
 * Checks how CreativePropertyData turns look files into objects and how it refuses bad ones. Tests
 * go in at two levels: FromJson takes an already parsed document plus the file name used in
 * messages, while Load takes a path under the resource root and also covers reading and parsing
 * the text. Whichever stage fails, the caller is expected to see an engine::DataError that carries
 * the file name.
 */
#include "game/showcase/creative_property_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/data/data_error.h"
#include "engine/render/shader.h"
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
    // The expected texts are fragments searched for inside the message; the first one spells out
    // the full shape of file, place and field. A sea or sky switched on without its material is
    // reported on the material field, not on the type.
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
            // A backward search from position 0 can match only at the very start, so this demands
            // that the message begin with the file name.
            EXPECT_EQ(std::string(e.what()).rfind("Looks/Bad.json", 0), 0u) << e.what();
        }
    }
}

// Whatever a hostile or broken file holds, the designer gets a data error naming the file and
// the field, never an exception from deeper down.
TEST_F(CreativePropertyDataTest, HostileValuesAreDataErrorsNamingTheField) {
    struct Case {
        const char* json;
        const char* field;
    };
    // Several numbers sit at or past the edge of a type: 2147483648 is one above the largest
    // 32-bit int, 18446744073709551615 is the largest unsigned 64-bit value, and 1e39 fits a
    // double but not a float. A reader that narrowed them unchecked could end up accepting a
    // different value.
    const Case cases[] = {
        {R"({"_creativeSkyboxType": 1.5})", "_creativeSkyboxType"},
        {R"({"_creativeSkyboxType": 1e300})", "_creativeSkyboxType"},
        {R"({"_creativeSkyboxType": 2147483648})", "_creativeSkyboxType"},
        {R"({"_creativeSkyboxType": 18446744073709551615})", "_creativeSkyboxType"},
        {R"({"_creativeSkyboxType": -9223372036854775808})", "_creativeSkyboxType"},
        {R"({"_creativeFogType": true})", "_creativeFogType"},
        {R"({"_creativeFogType": null})", "_creativeFogType"},
        {R"({"_creativeSeaType": [1]})", "_creativeSeaType"},
        {R"({"_creativeBuildingType": {"a": 1}})", "_creativeBuildingType"},
        {R"({"_fogColor": [1, 2]})", "_fogColor"},
        {R"({"_fogColor": [1, "a", 3]})", "_fogColor"},
        {R"({"_fogColor": [1e39, 0, 0]})", "_fogColor"},
        {R"({"_fogColor": {}})", "_fogColor"},
        {R"({"_fogColor": "#"})", "_fogColor"},
        {R"({"_skybox": 5})", "_skybox"},
        {R"({"_skybox": ["Materials/SeaAuthored"]})", "_skybox"},
        {R"({"_skybox": "Materials/NotThere"})", "_skybox"},
        {R"({"_skybox": "../../../etc/passwd"})", "_skybox"},
        {R"({"_seaMaterial": ""})", "_seaMaterial"},
        {R"({"version": "1"})", "version"},
        {R"({"version": 1e300})", "version"},
        {R"({"version": 18446744073709551615})", "version"},
        {R"({"version": null})", "version"},
        {R"({"version": 1, "version2": 1})", "version2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // With exceptions off, malformed text comes back as a discarded value. The assertion
        // proves that the case is valid JSON, so the refusal has to come from FromJson.
        nlohmann::json document = nlohmann::json::parse(c.json, nullptr, false);
        ASSERT_FALSE(document.is_discarded());
        try {
            CreativePropertyData::FromJson(document, "Looks/Bad.json");
            ADD_FAILURE() << "accepted";
        } catch (const engine::DataError& e) {
            const std::string message = e.what();
            // The prefix must reach as far as the type name, which ties the error to the look's
            // own reader and not only to the file.
            EXPECT_EQ(message.rfind("Looks/Bad.json: /: CreativePropertyData.", 0), 0u) << message;
            EXPECT_NE(message.find(c.field), std::string::npos) << message;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "not a data error: " << e.what();
        }
    }
}

TEST_F(CreativePropertyDataTest, AMaterialThatFailsToLoadIsADataErrorOfItsField) {
    // A material loader that fails the way a library does, not with a data error of its own.
    engine::Resources::SetLoader<engine::Material>(
        [](const std::string&) -> std::shared_ptr<engine::Material> {
            // Asking a JSON number for a string throws nlohmann's type_error, so the line below is
            // never reached and the exception has to be turned into a data error on its way out.
            const std::string shader = nlohmann::json(5).get<std::string>();
            return std::make_shared<engine::Material>(engine::Shader::Find(shader));
        });
    // Collected here and checked only after the loader is restored, so neither kind of failure can
    // leave the failing loader behind.
    std::string message;
    try {
        CreativePropertyData::FromJson(nlohmann::json::parse(R"({"_seaMaterial": "Materials/Broken"})"),
                                       "Looks/Bad.json");
    } catch (const engine::DataError& e) {
        message = e.what();
    } catch (const std::exception& e) {
        message = std::string("not a data error: ") + e.what();
    }
    // The replaced loader would outlast this test, and later ones need the real one back.
    engine::Material::RegisterLoader();
    EXPECT_EQ(message.rfind("Looks/Bad.json: /: CreativePropertyData._seaMaterial: cannot be read", 0), 0u)
        << message;
}

// Files as they sit on disk, byte for byte: what the text reader refuses is a data error too.
TEST_F(CreativePropertyDataTest, HostileLookFilesFailToLoadNamingTheFile) {
    // Twenty thousand nested arrays, balanced so that depth is the only oddity. It has to lead to
    // an error rather than to an exhausted stack.
    const std::string deep = std::string(20000, '[') + std::string(20000, ']');
    // The first case is valid JSON and fails on its field, since 3000000000 exceeds a 32-bit int.
    // In the second, 1e309 overflows a double, and the fourth lacks its closing brace, so those
    // are refused as text.
    const std::string cases[] = {
        R"({"version": 1, "_creativeBuildingType": 3000000000})",
        R"({"version": 1, "_creativeFogType": 1e309})",
        R"({"version": 1, "_fogColor": )" + deep + "}",
        R"({"version": 1, "_creativeSeaType": 1, "_seaMaterial": "Materials/SeaAuthored")",
        "",
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].substr(0, 80));
        const std::string name = "Looks/Hostile" + std::to_string(i);
        {
            std::filesystem::create_directories(engine::Resources::Root() / "Looks");
            // The temporary stream closes at the end of the statement, so the bytes are written
            // out before Load opens the file. Binary mode keeps newlines untranslated.
            std::ofstream(engine::Resources::Root() / (name + ".json"), std::ios::binary) << cases[i];
        }
        try {
            CreativePropertyData::Load(name);
            ADD_FAILURE() << "accepted";
        } catch (const engine::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(name + ".json"), std::string::npos) << e.what();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "not a data error: " << e.what();
        }
    }
}

TEST_F(CreativePropertyDataTest, TheLoaderReadsLooksByPathWithOrWithoutTheExtension) {
    // No version is given and the file still loads: the version is checked only when present.
    world.WriteAsset("Looks/Plain.json",
                     nlohmann::json::parse(R"({"_creativeFogType": 1, "_fogColor": [0, 0, 1, 1]})"));
    auto look = CreativePropertyData::Load("Looks/Plain");
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->CreativeFogType(), CreativeFogType::Fog);
    EXPECT_EQ(look->FogColor(), engine::Color(0, 0, 1, 1));
    EXPECT_EQ(look->CreativeSkyboxType(), CreativeSkyboxType::None);  // unset fields keep their defaults
    EXPECT_EQ(CreativePropertyData::Load("Looks/Plain.json")->FogColor(), look->FogColor());
    // A missing file throws; it does not come back as a null look.
    EXPECT_THROW(CreativePropertyData::Load("Looks/Missing"), engine::DataError);
}

}  // namespace
}  // namespace showcase_test
