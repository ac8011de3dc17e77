/*
 * Loads a project file and checks that its tags, layers and collision rules arrive in the engine's
 * shared tables, and that a malformed file fails with an error naming the file and the field.
 * LoadProject takes no path, so a test first points the Resources root at the game's assets or,
 * through UseFile, at a temporary directory. The root, the cache and the collision rules outlive a
 * test, which is why the fixture resets them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/layers.h"
#include "engine/data/data_error.h"
#include "engine/data/resources.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_module.h"

namespace {

class ProjectFile : public ::testing::Test {
protected:
    // The cache is cleared along with the root, since a Project.json cached from a temporary
    // directory could otherwise be served to a later test.
    void TearDown() override {
        engine::Resources::SetRoot(SNOWROLL_ASSETS);
        engine::Resources::ClearCache();
        engine::Physics::ResetLayerCollisions();
    }
    // The directory is named after the running test to keep cases apart. A parameterised name
    // contains a slash, as in FailsNamingTheField/NoLayers, so the path gains a level and
    // create_directories is needed. The temporary stream closes at the end of its statement, so
    // the text is on disk before it is loaded.
    void UseFile(const std::string& text) {
        const auto dir =
            std::filesystem::temp_directory_path() /
            ("snowroll_project_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "Project.json") << text;
        engine::Resources::SetRoot(dir);
        engine::Resources::ClearCache();
    }
};

TEST_F(ProjectFile, TheGamesTagsAndLayersAreKnown) {
    engine::Resources::SetRoot(SNOWROLL_ASSETS);
    engine::LoadProject();
    for (const char* tag : {"Snow", "Lava", "Fire", "Obstacle", "Ice", "Speed", "Person", "EndCam", "Wind",
                            "EndAreaGround", "Finish", "Player"}) {
        EXPECT_TRUE(engine::Layers::IsTag(tag)) << tag;
    }
    for (const char* layer : {"Default", "Ground", "Ball", "Person", "UI"}) {
        // Zero is a valid index, that of Default, so the check is for not negative.
        EXPECT_GE(engine::Layers::Index(layer), 0) << layer;
    }
    EXPECT_EQ(engine::Layers::Index("Default"), 0);
    // A mask is a single bit at the layer's index: an index of 3 would give 8.
    EXPECT_EQ(engine::Layers::Mask("Ground"), 1u << engine::Layers::Index("Ground"));
    EXPECT_FALSE(engine::Physics::LayersCollide(engine::Layers::Index("UI"), engine::Layers::Index("Ball")));
    EXPECT_TRUE(
        engine::Physics::LayersCollide(engine::Layers::Index("Ground"), engine::Layers::Index("Ball")));
}

// The name becomes part of the test's name, so it has to be unique and made of letters, digits or
// underscores. The expected text is a fragment of the message, not the whole.
struct BadProject {
    const char* name;
    const char* text;
    const char* expected;
};

class BadProjectFile : public ProjectFile, public ::testing::WithParamInterface<BadProject> {};

// An exception of another type is not caught here and fails the test as well.
TEST_P(BadProjectFile, FailsNamingTheField) {
    UseFile(GetParam().text);
    try {
        engine::LoadProject();
        FAIL() << "loaded a bad project file";
    } catch (const engine::DataError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("Project.json"), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
    }
}

// Positions in the messages count from zero: tags[1] is the 3 in ["Snow", 3], and
// ignoreCollisions[0] is the first rule.
INSTANTIATE_TEST_SUITE_P(
    Table, BadProjectFile,
    ::testing::Values(
        BadProject{"NoLayers", R"({ "tags": [] })", "layers: expected a list"},
        BadProject{"TagNotAString", R"({ "layers": ["Ground"], "tags": ["Snow", 3] })", "tags[1]"},
        BadProject{"UnknownLayerInRule",
                   R"({ "layers": ["Ground"], "tags": [], "ignoreCollisions": [["Ground", "Sky"]] })",
                   "ignoreCollisions[0]: no such layer"},
        BadProject{"RuleNotAPair",
                   R"({ "layers": ["Ground"], "tags": [], "ignoreCollisions": [["Ground"]] })",
                   "ignoreCollisions[0]: expected [layer, layer]"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
