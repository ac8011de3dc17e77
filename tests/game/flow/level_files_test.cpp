/*
 * Checks the list of files a level is built from. The tests write a small assets folder and
 * compare what LevelFiles::ReadBy returns with the files reached through templates, materials and
 * textures. The level's own file comes first, and a file used several times is listed once.
 */
#include "game/flow/level_files.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/flow/spine_test_world.h"

namespace {

using nlohmann::json;

TEST(LevelFiles, FollowsTemplatesOfTemplatesAndTheFilesTheyName) {
    SpineTestWorld world;
    // Piece is used twice here but expected once. The object reference "@run" and the object path
    // "Run/Ball" are not files and must not show up in the list, slash or not.
    world.WriteAsset("Levels/Level_A.json", json::parse(R"({"objects": [{"name": "Run",
        "children": [{"template": "Templates/Piece"}, {"template": "Templates/Piece"},
                     {"name": "Ref", "components": [{"type": "X", "_target": "@run", "_name": "Run/Ball"}]}]}]})"));
    world.WriteAsset("Templates/Piece.json", json::parse(R"({"objects": [{"name": "Piece",
        "components": [{"type": "MeshInstance", "material": "Materials/Snow"}],
        "children": [{"template": "Templates/Flag.json"}]}]})"));
    // Flag names Piece again, which closes a circle: the walk ends only if a file already seen is
    // not followed a second time.
    world.WriteAsset(
        "Templates/Flag.json",
        json::parse(R"({"objects": [{"name": "Flag", "children": [{"template": "Templates/Piece"}]}]})"));
    world.WriteAsset("Materials/Snow.json",
                     json::parse(R"({"shader": "ground", "textures": {"_MainTex": "Textures/snow.png"}})"));
    world.WriteAsset("Textures/snow.png", json("not really a picture"));
    world.WriteAsset("Templates/Unused.json", json::parse(R"({"objects": [{"name": "Unused"}]})"));

    const std::vector<std::string> expected{"Levels/Level_A.json", "Materials/Snow.json",
                                            "Templates/Flag.json", "Templates/Piece.json",
                                            "Textures/snow.png"};
    for (const char* level : {"Levels/Level_A", "Levels/Level_A.json"}) {
        SCOPED_TRACE(level);
        std::vector<std::string> files = LevelFiles::ReadBy(level);
        ASSERT_FALSE(files.empty());
        EXPECT_EQ(files.front(), "Levels/Level_A.json");
        // Only the first place is fixed, so the rest is sorted before comparing.
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, expected);
    }
}

TEST(LevelFiles, AFileThatDoesNotParseIsListedButNotFollowed) {
    SpineTestWorld world;
    world.WriteAsset(
        "Levels/Level_A.json",
        json::parse(R"({"objects": [{"name": "Run", "children": [{"template": "Templates/Broken"}]}]})"));
    world.WriteAsset("Templates/Other.json", json::parse(R"({"objects": [{"name": "Other"}]})"));
    // Written directly because WriteAsset is given parsed JSON and this text must be cut off. It
    // names Templates/Other, which exists, so its absence from the list shows that nothing was
    // followed.
    std::ofstream(engine::Resources::Root() / "Templates/Broken.json")
        << R"({"objects": [{"template": "Templates/Other"})";
    EXPECT_EQ(LevelFiles::ReadBy("Levels/Level_A"),
              (std::vector<std::string>{"Levels/Level_A.json", "Templates/Broken.json"}));
    // A level without a file still yields its own path.
    EXPECT_EQ(LevelFiles::ReadBy("Levels/Level_Missing"),
              std::vector<std::string>{"Levels/Level_Missing.json"});
}

}  // namespace
