/*
 * Tests shader compile errors, uniform lookup, shadow-free twins, texture transfer, the hidden GL
 * context and the screen size. Tests that touch GL call test::RequireGl() before anything else.
 * The error tests catch DataError and search its text for a file name instead of comparing whole
 * messages, since the driver words part of them. One test points the static resource root at a
 * temporary folder and has to set it back for the tests that follow.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/data/data_error.h"
#include "engine/render/screen.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "gl_test_context.h"

namespace engine {
namespace {

const char* kVertex =
    "layout(location = 0) in vec3 a_position;\nvoid main() { gl_Position = vec4(a_position, 1.0); }\n";

// Relies on immediate builds: the Shader constructor itself must throw for the message to be
// caught here. An empty result means the fragment built without an error.
std::string CompileError(const std::string& fragment) {
    test::RequireGl();
    try {
        Shader shader("Broken", {kVertex, {"Broken.vert"}}, {fragment, {"Broken.frag"}});
    } catch (const DataError& e) {
        return e.what();
    }
    return "";
}

TEST(Shader, CompileErrorNamesFileAndLine) {
    const std::string message =
        CompileError("out vec4 color;\nvoid main() {\n  color = vec4(1.0) + undefinedThing;\n}\n");
    EXPECT_NE(message.find("Broken.frag:3:"), std::string::npos) << message;
}

TEST(Shader, ErrorInIncludedFileNamesThatFile) {
    test::RequireGl();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "snowroll_shader_test";
    std::filesystem::create_directories(dir / "Shaders");
    std::ofstream(dir / "Shaders/Bad.glsl") << "float Helper() {\n  return 1.0\n}\n";
    std::ofstream(dir / "Shaders/Uses.frag")
        << "out vec4 color;\n#include \"Bad.glsl\"\nvoid main() { color = vec4(Helper()); }\n";
    Resources::SetRoot(dir);
    std::string message;
    try {
        Shader::Stage stage = Shader::ReadStage("Shaders/Uses.frag");
        Shader shader("Uses", {kVertex, {"v"}}, stage);
    } catch (const DataError& e) {
        message = e.what();
    }
    // Placed after the catch so that the root is restored whether or not the build threw.
    Resources::SetRoot(SNOWROLL_ASSETS);
    EXPECT_NE(message.find("Shaders/Bad.glsl:3:"), std::string::npos) << message;
}

TEST(Shader, UniformLookupAndSamplers) {
    test::RequireGl();
    // Both uniforms feed the output colour; a GLSL compiler may remove an unused one, and the
    // lookups below would then miss it.
    Shader shader("Ok", {kVertex, {"Ok.vert"}},
                  {"uniform sampler2D _MainTex;\nuniform vec4 _Color;\nout vec4 color;\n"
                   "void main() { color = texture(_MainTex, vec2(0.5)) * _Color; }\n",
                   {"Ok.frag"}});
    EXPECT_TRUE(shader.Has("_Color"));
    EXPECT_FALSE(shader.Has("_Missing"));
    ASSERT_EQ(shader.Samplers().size(), 1u);
    EXPECT_EQ(shader.Samplers()[0].name, "_MainTex");
}

// Draws that no blob-shadow caster reaches use a twin program without the caster loop; a
// shader without that loop stands for itself.
TEST(Shader, WithoutShadowsDropsTheCasterLoopOnlyWhereThereIsOne) {
    test::RequireGl();
    const std::shared_ptr<Shader> lit = Shader::Find("Lit");
    const std::shared_ptr<Shader>& twin = lit->WithoutShadows();
    // Stops here if the twin is the same object, as the opposite expectations below could not both
    // hold.
    ASSERT_NE(twin.get(), lit.get());
    EXPECT_TRUE(lit->Has("u_shadowCasters"));
    EXPECT_FALSE(twin->Has("u_shadowCasters"));
    EXPECT_TRUE(twin->Has("u_lightDir"));                // everything else is still lit the same way
    EXPECT_EQ(lit->WithoutShadows().get(), twin.get());  // made once
    const std::shared_ptr<Shader> blit = Shader::Find("Blit");
    EXPECT_EQ(blit->WithoutShadows().get(), blit.get());
}

TEST(Texture, PixelsRoundTrip) {
    test::RequireGl();
    // 4 × 2 RGBA texels take 32 bytes. The third is blue with alpha 0, so premultiplying anywhere
    // on the way would lose its colour.
    const std::vector<std::uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0,  255, 0,  10, 20, 30, 40,
                                              1,   2, 3, 4,   5, 6,   7, 8,   9, 10, 11,  12, 13, 14, 15, 16};
    auto texture = Texture::FromPixels(4, 2, pixels);
    EXPECT_EQ(texture->ReadRGBA8(), pixels);
    // Negative values and values above 1 come back only if nothing clamps them, and 1e-6 would be
    // rounded in a 16-bit float.
    const std::vector<float> floats = {0.25f, -3.5f, 1000.0f, 1e-6f, 7.0f, 8.0f, 9.0f, 10.0f};
    EXPECT_EQ(Texture::FromFloats(2, 1, floats)->ReadFloats(), floats);
}

TEST(Texture, RejectsWrongPixelCount) {
    test::RequireGl();
    // 2 × 2 RGBA texels need 16 bytes, so this is one short.
    const std::vector<std::uint8_t> pixels(15);
    EXPECT_THROW(Texture::FromPixels(2, 2, pixels), std::invalid_argument);
}

TEST(Texture, MissingOrBadFileNamesTheFile) {
    test::RequireGl();
    const std::filesystem::path bad = std::filesystem::temp_directory_path() / "snowroll_not_an_image.png";
    std::ofstream(bad) << "plain text";
    // The second case reads one path but passes another name for display; the error has to carry
    // the display name, not the temporary path.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[] { Texture::Load("Textures/NoSuchFile.png"); }, "Textures/NoSuchFile.png"},
        {[&] { Texture::FromFile(bad.string(), "Shown/Bad.png"); }, "Shown/Bad.png"},
    };
    for (const auto& [load, expected] : cases) {
        try {
            load();
            ADD_FAILURE() << "no error for " << expected;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
        }
    }
}

TEST(GlContext, OpensAHiddenCoreContextAndSetsTheScreenSize) {
    GlContext& context = test::RequireGl();
    EXPECT_EQ(GlContext::Current(), &context);
    EXPECT_NE(SDL_GetWindowFlags(context.Window()) & SDL_WINDOW_HIDDEN, 0u);
    GLint major = 0, minor = 0, profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    // Folding both numbers into one lets 4.0 pass as 40 although its minor version is below 3.
    EXPECT_GE(major * 10 + minor, 33);
    EXPECT_NE(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0);
    EXPECT_EQ(context.WindowSize(), glm::ivec2(64, 64));
}

TEST(Screen, SizeAndAspect) {
    Screen::SetSize(1080, 1920);
    EXPECT_EQ(Screen::Width(), 1080);
    // 1080 / 1920 = 0.5625, width over height.
    EXPECT_FLOAT_EQ(Screen::Aspect(), 0.5625f);
    // A height of zero cannot be divided by, so the aspect falls back to 1.
    Screen::SetSize(10, 0);
    EXPECT_FLOAT_EQ(Screen::Aspect(), 1.0f);
}

}  // namespace
}  // namespace engine
