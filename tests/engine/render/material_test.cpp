/*
 * Tests materials and the render components that scenes describe, from setting values in code to
 * reading them from JSON. Good input is loaded and its values read back, while bad input must
 * throw an error that names the file and the key, or the file, object and field, at fault. A
 * fixture loads small scene documents into a world of its own, and a last test loads the material
 * files in the assets folder. Shaders and textures need the GL context, so the tests ask for it
 * first.
 */
#include "engine/render/material.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/world.h"
#include "engine/data/data_error.h"
#include "engine/data/scene_loader.h"
#include "engine/render/mesh_instance.h"
#include "engine/render/render_module.h"
#include "engine/render/render_settings.h"
#include "engine/render/terrain.h"
#include "gl_test_context.h"

namespace engine {
namespace {

using nlohmann::json;

// Sets one value of each kind, copies the material and reads them back, then changes the copy to
// show that the original keeps its own values. The texture itself is shared: both materials hold
// the same pointer.
TEST(Material, CopyHasEveryPropertyAndIsIndependent) {
    test::RequireGl();
    Material original(Shader::Find("Lit"));
    auto texture = Texture::Solid(Color(0.2f, 0.4f, 0.6f));
    original.SetTexture("_MainTex", texture);
    original.SetFloat("_Glossiness", 0.7f);
    original.SetVector("_MainTex_ST", {4, 2, 0.5f, 0});
    original.SetColor("_Color", Color(1, 0, 0, 0.5f));
    original.SetBlend(BlendMode::Alpha);
    original.SetCull(CullMode::None);
    Material copy(original);
    EXPECT_EQ(copy.GetShader(), original.GetShader());
    EXPECT_EQ(copy.GetTexture("_MainTex"), texture);
    EXPECT_FLOAT_EQ(copy.GetFloat("_Glossiness"), 0.7f);
    EXPECT_EQ(copy.GetVector("_MainTex_ST"), glm::vec4(4, 2, 0.5f, 0));
    EXPECT_EQ(copy.GetColor("_Color"), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(copy.Blend(), BlendMode::Alpha);
    EXPECT_EQ(copy.Cull(), CullMode::None);
    // Nothing sets transparency directly; it has to follow from the alpha blend mode that was
    // copied.
    EXPECT_TRUE(copy.IsTransparent());
    copy.SetFloat("_Glossiness", 0.1f);
    // Adding a texture under a new name, not just changing a value, shows that the copy has its
    // own table of names.
    copy.SetTexture("_Splat", Texture::Solid(Color::Black()));
    EXPECT_FLOAT_EQ(original.GetFloat("_Glossiness"), 0.7f);
    EXPECT_FALSE(original.HasTexture("_Splat"));
}

TEST(Material, ReadsEverySectionOfItsFile) {
    test::RequireGl();
    // The values cover the short forms too: a single number fills x and leaves the rest 0, so
    // _Wind becomes (2, 0, 0, 0), and a colour of three numbers gets alpha 1. In #FF800080 green
    // and alpha are both 0x80, which is 128 / 255 or about 0.502.
    const json file = json::parse(R"({"shader": "Lit", "textures": {},
        "floats": {"_Glossiness": 0.3}, "vectors": {"_MainTex_ST": [8, 8, 0, 0], "_Wind": 2},
        "colors": {"_Color": "#FF800080", "_Emission": [0.1, 0.2, 0.3]}, "blend": "additive", "cull": "none"})");
    auto m = Material::FromJson(file, "Materials/Test.json");
    EXPECT_EQ(m->GetShader()->Name(), "Lit");
    EXPECT_FLOAT_EQ(m->GetFloat("_Glossiness"), 0.3f);
    EXPECT_EQ(m->GetVector("_MainTex_ST"), glm::vec4(8, 8, 0, 0));
    EXPECT_EQ(m->GetVector("_Wind"), glm::vec4(2, 0, 0, 0));
    EXPECT_NEAR(m->GetColor("_Color").g, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(m->GetColor("_Color").a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(m->GetColor("_Emission"), Color(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(m->Blend(), BlendMode::Additive);
    EXPECT_EQ(m->Cull(), CullMode::None);
    // The file names no queue, so this one must come from the additive blend.
    EXPECT_EQ(m->Queue(), Material::kTransparentQueue);
}

TEST(Material, BadFilesNameTheFileAndTheKey) {
    test::RequireGl();
    struct Case {
        const char* text;
        const char* expected;
    };
    // Each text has a single mistake, and the message must hold the file, the key's path and the
    // start of the reason. Some expected texts stop early so that the wording after them can
    // change freely.
    const Case cases[] = {
        {R"({"textures": {}})", "Materials/Bad.json: shader: expected a shader name"},
        {R"({"shader": "NoSuchShader"})", "Materials/Bad.json: shader: "},
        {R"({"shader": "Lit", "floats": {"_Glossiness": "shiny"}})",
         "Materials/Bad.json: floats._Glossiness: expected a number"},
        {R"({"shader": "Lit", "colors": {"_Color": "#12"}})", "Materials/Bad.json: colors._Color: expected"},
        {R"({"shader": "Lit", "vectors": {"_V": [1, 2, 3, 4, 5]}})",
         "Materials/Bad.json: vectors._V: expected 1 to 4 numbers"},
        {R"({"shader": "Lit", "textures": {"_MainTex": "Textures/Missing.png"}})",
         "Materials/Bad.json: textures._MainTex: Textures/Missing.png: texture file not found"},
        {R"({"shader": "Lit", "blend": "glow"})", "Materials/Bad.json: blend: expected"},
        {R"({"shader": "Lit", "colour": {}})", "Materials/Bad.json: colour: unknown key"},
    };
    for (const Case& c : cases) {
        try {
            Material::FromJson(json::parse(c.text), "Materials/Bad.json");
            // Reached only if the bad text was accepted without a throw, which would otherwise
            // pass unnoticed.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

TEST(Material, ShaderDefaultsFillUnsetValues) {
    test::RequireGl();
    auto shader = Shader::Find("Lit");
    const auto& values = shader->Values();
    auto color = std::find_if(values.begin(), values.end(), [](const auto& u) { return u.name == "_Color"; });
    // The test has to stop here if the name is missing, as the next line reads through the
    // iterator.
    ASSERT_NE(color, values.end());
    EXPECT_EQ(color->fallback, glm::vec4(1, 1, 1, 1));
}

// Gives each test a fresh world and makes the render components known to the scene loader, which
// finds them by their type name.
class RenderDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::RequireGl();
        // Runs before each test of the fixture, so registering again in the same process has to be
        // harmless.
        RegisterRenderModule();
    }
    // Loads one object named Thing with the given components and returns the error text, or an
    // empty string if loading went through. An empty result holds none of the expected texts, so
    // bad data that is accepted fails the caller's check.
    std::string LoadError(const json& components) {
        // The extra pair of braces matters: it makes "objects" an array with one object in it,
        // where one pair fewer would make it the object itself.
        const json doc = {{"objects", {{{"name", "Thing"}, {"components", components}}}}};
        try {
            SceneLoader::LoadDocument(world, doc, "Scenes/Test.json");
        } catch (const DataError& e) {
            return e.what();
        }
        return "";
    }
    World world;
};

TEST_F(RenderDataTest, ComponentsReadTheirFields) {
    const json doc = json::parse(R"({"objects": [
        {"name": "Ball", "components": [{"type": "MeshInstance", "mesh": "sphere", "radius": 0.25, "castShadow": true}]},
        {"name": "Ground", "components": [{"type": "Terrain", "size": [10, 2, 10], "resolution": 2, "heights": [0, 1, 0, 0.5]}]},
        {"name": "Look", "components": [{"type": "RenderSettings", "fog": false, "fogColor": "#102030"}]}]})");
    SceneLoader::LoadDocument(world, doc, "Scenes/Test.json");
    MeshInstance* ball = world.FindFirst<MeshInstance>();
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->Shape(), MeshShape::Sphere);
    EXPECT_TRUE(ball->CastsShadow());
    EXPECT_NEAR(ball->GetMesh()->GetBounds().Extents().x, 0.25f, 1e-5f);
    Terrain* ground = world.FindFirst<Terrain>();
    ASSERT_NE(ground, nullptr);
    // Heights are fractions of the size's y, here 2, so the samples 0, 1, 0, 0.5 stand for 0, 2, 0
    // and 1. They run along x first, starting at the -x, -z corner, and the terrain is centred on
    // the origin.
    EXPECT_NEAR(ground->HeightAt(5, -5), 2.0f, 1e-5f);  // +x, -z corner: sample 1
    EXPECT_NEAR(ground->HeightAt(0, 0), 0.75f, 1e-5f);  // bilinear middle of 0, 2, 0, 1
    // The component changes settings shared by the whole process, so they are read without going
    // through the world and are reset at the end.
    EXPECT_FALSE(RenderSettings::FogEnabled());
    EXPECT_NEAR(RenderSettings::FogColor().b, 0x30 / 255.0f, 1e-6f);
    RenderSettings::Reset();
}

TEST_F(RenderDataTest, BadFieldsNameFileObjectAndField) {
    struct Case {
        json components;
        const char* expected;
    };
    // Errors in a scene name the object's path and then Component.field. An entry in a list adds
    // its index, as in colors[0].
    const Case cases[] = {
        {json::parse(R"([{"type": "MeshInstance", "mesh": "teapot"}])"),
         "Scenes/Test.json: /Thing: MeshInstance.mesh: expected one of"},
        {json::parse(R"([{"type": "MeshInstance", "radius": "big"}])"),
         "Scenes/Test.json: /Thing: MeshInstance.radius: expected a number"},
        {json::parse(R"([{"type": "MeshInstance", "material": "Materials/NoSuchMaterial"}])"),
         "Scenes/Test.json: /Thing: MeshInstance.material: "},
        {json::parse(R"([{"type": "Particles", "colors": ["#zz"]}])"), "Particles.colors[0]"},
    };
    for (const Case& c : cases) {
        const std::string message = LoadError(c.components);
        EXPECT_NE(message.find(c.expected), std::string::npos) << "got: " << message;
    }
}

TEST_F(RenderDataTest, TerrainWithWrongHeightCountSaysWhatItExpected) {
    Terrain& terrain = world.CreateObject("Slope").Add<Terrain>();
    // A resolution of n needs n * n heights: 3 asks for 9 and gets 3, while 2 below gets its 4 and
    // makes one vertex from each.
    EXPECT_THROW(terrain.SetHeights(3, {1, 2, 3}), std::invalid_argument);
    terrain.SetHeights(2, {0, 0, 0, 0.5f});
    EXPECT_EQ(terrain.GetMesh()->Positions().size(), 4u);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Every material a level or scene can name must load: a typo in a file fails here, with
// the file and key in the message, instead of in front of a player.
TEST(MaterialFiles, EveryShippedMaterialLoads) {
    // Besides the context, this sets the assets folder as the resource root, which the relative
    // paths below depend on.
    test::RequireGl();
    int loaded = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(SNOWROLL_ASSETS) / "Materials")) {
        if (entry.path().extension() != ".json") continue;
        // Load takes the path from the resource root without the extension, the way scenes write
        // it.
        const std::string path = "Materials/" + entry.path().stem().string();
        // A failure doesn't end the loop, so one run lists all the broken files.
        EXPECT_NO_THROW(Material::Load(path)) << path;
        ++loaded;
    }
    // An empty folder would pass the loop without checking anything.
    EXPECT_GE(loaded, 4);
}

}  // namespace
}  // namespace engine
