#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/data/data_error.h"
#include "engine/render/shader.h"
#include "gl_test_context.h"

namespace engine {
namespace {

const char* kVertex =
    "layout(location = 0) in vec3 a_position;\nvoid main() { gl_Position = vec4(a_position, 1.0); }\n";
const char* kFragment = "out vec4 color;\nvoid main() { color = vec4(1.0); }\n";

// Start-up builds: every test leaves builds immediate and nothing waiting.
class DeferredShaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::RequireGl();
        Shader::SetBuildsDeferred(true);
    }
    void TearDown() override {
        Shader::SetBuildsDeferred(false);
        try {
            Shader::BuildDeferred();
        } catch (const DataError&) {
        }
    }
};

TEST_F(DeferredShaderTest, WaitsUnbuiltUntilBuildDeferredThenLinks) {
    Shader shader("Waits", {kVertex, {"Waits.vert"}}, {kFragment, {"Waits.frag"}});
    EXPECT_FALSE(shader.IsBuilt());
    EXPECT_EQ(Shader::BuildDeferred(), 1);
    EXPECT_TRUE(shader.IsBuilt());
    EXPECT_EQ(Shader::BuildDeferred(), 0);  // nothing is built twice
}

TEST_F(DeferredShaderTest, ACompileErrorStillNamesFileAndLineWhenBuiltLater) {
    Shader broken("Broken", {kVertex, {"Broken.vert"}},
                  {"out vec4 color;\nvoid main() {\n  color = vec4(undefinedThing);\n}\n", {"Broken.frag"}});
    try {
        Shader::BuildDeferred();
        FAIL() << "a broken shader built without an error";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("Broken.frag:3"), std::string::npos) << e.what();
    }
}

TEST_F(DeferredShaderTest, AShaderDestroyedWhileWaitingIsNotBuilt) {
    { Shader gone("Gone", {kVertex, {"Gone.vert"}}, {kFragment, {"Gone.frag"}}); }
    EXPECT_EQ(Shader::BuildDeferred(), 0);
}

TEST_F(DeferredShaderTest, LoadAllBuildsEveryPairOfTheShadersFolder) {
    Shader::SetBuildsDeferred(false);
    const int loaded = Shader::LoadAll();
    int pairs = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(SNOWROLL_ASSETS) / "Shaders")) {
        std::filesystem::path vertex = entry.path();
        if (entry.path().extension() != ".frag" ||
            !std::filesystem::exists(vertex.replace_extension(".vert")))
            continue;
        ++pairs;
        EXPECT_TRUE(Shader::Find(entry.path().stem().string())->IsBuilt()) << entry.path();
    }
    EXPECT_GT(pairs, 10);
    EXPECT_EQ(loaded, pairs);
}

// The start fade builds one pair a frame: the calls end once every pair is built, each once.
TEST_F(DeferredShaderTest, LoadNextFileBuildsAPairACallUntilAllAreBuilt) {
    Shader::SetBuildsDeferred(false);
    int calls = 1;
    while (Shader::LoadNextFile()) ++calls;
    EXPECT_FALSE(Shader::LoadNextFile());
    int pairs = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(SNOWROLL_ASSETS) / "Shaders")) {
        std::filesystem::path vertex = entry.path();
        if (entry.path().extension() != ".frag" ||
            !std::filesystem::exists(vertex.replace_extension(".vert")))
            continue;
        ++pairs;
        const std::shared_ptr<Shader> shader = Shader::Find(entry.path().stem().string());
        EXPECT_TRUE(shader->IsBuilt() && shader->WithoutShadows()->IsBuilt()) << entry.path();
    }
    EXPECT_EQ(calls, pairs);
}

}  // namespace
}  // namespace engine
