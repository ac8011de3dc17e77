/*
 * Checks that shader programs can be constructed first and built later in one go, and that the
 * shipped pairs build through the two loading calls. The fixture turns a static deferral switch on
 * before each test, then turns it off and drains the waiting shaders afterwards, so the tests
 * share state and depend on that tear-down. The two tests on shipped files switch deferral off
 * first and compare the loader's work with their own listing of the folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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
        // Building what is left throws DataError for a shader that does not compile; swallowing it
        // keeps tear-down from failing the test.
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
    // The unknown name stands on the third line of the fragment text, hence Broken.frag:3 below.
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
    // The inner block has already destroyed the shader, so it must have left the waiting list: the
    // count is 0, not 1.
    EXPECT_EQ(Shader::BuildDeferred(), 0);
}

// The names of the shipped shader pairs: every .frag with a .vert beside it.
std::vector<std::string> ShaderPairs() {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(SNOWROLL_ASSETS) / "Shaders")) {
        // replace_extension edits this copy in place, so entry.path() keeps the .frag name for the
        // stem.
        std::filesystem::path vertex = entry.path();
        if (entry.path().extension() == ".frag" && std::filesystem::exists(vertex.replace_extension(".vert")))
            names.push_back(entry.path().stem().string());
    }
    return names;
}

TEST_F(DeferredShaderTest, LoadAllBuildsEveryPairOfTheShadersFolder) {
    Shader::SetBuildsDeferred(false);
    const int loaded = Shader::LoadAll();
    const std::vector<std::string> pairs = ShaderPairs();
    for (const std::string& name : pairs) EXPECT_TRUE(Shader::Find(name)->IsBuilt()) << name;
    // An empty listing would skip the loop above and let 0 equal 0 below.
    EXPECT_GT(pairs.size(), 10u);
    EXPECT_EQ(loaded, static_cast<int>(pairs.size()));
}

// The start fade builds one pair a frame: the calls end once every pair is built, each once.
TEST_F(DeferredShaderTest, LoadNextFileBuildsAPairACallUntilAllAreBuilt) {
    Shader::SetBuildsDeferred(false);
    // Starts at 1 because the call that returns false ends the loop uncounted, yet it builds the
    // last pair: three pairs answer true, true, false and give 3.
    int calls = 1;
    while (Shader::LoadNextFile()) ++calls;
    EXPECT_FALSE(Shader::LoadNextFile());
    const std::vector<std::string> pairs = ShaderPairs();
    for (const std::string& name : pairs) {
        const std::shared_ptr<Shader> shader = Shader::Find(name);
        EXPECT_TRUE(shader->IsBuilt() && shader->WithoutShadows()->IsBuilt()) << name;
    }
    EXPECT_EQ(calls, static_cast<int>(pairs.size()));
}

}  // namespace
}  // namespace engine
