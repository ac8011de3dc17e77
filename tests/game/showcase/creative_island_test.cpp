/*
 * Checks how a CreativeIsland component plants a random few of its trees when a scene starts.
 * IslandScene writes a scene whose numbers encode identity: a tree's scale gives its index, and a
 * spot's position and yaw give the spot, so a planted tree can be traced back to both. The
 * planting tests seed engine::Random first and then load into a fresh World, which makes each seed
 * a repeatable start.
 */
#include "game/showcase/creative_island.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "engine/core/random.h"
#include "engine/data/scene_loader.h"
#include "engine/render/mesh_instance.h"
#include "showcase_fixture.h"

namespace showcase_test {
namespace {

constexpr int kTrees = 6;
constexpr int kSpots = 5;

// Trees scaled 1, 2, 3, ... so each one's authored size is known; spots spread along X.
nlohmann::json IslandScene(int trees, int materials, int spots) {
    nlohmann::json island = {{"name", "Island"}, {"children", nlohmann::json::array()}};
    nlohmann::json component = {{"type", "CreativeIsland"},
                                {"_creativeTreeMats", nlohmann::json::array()},
                                {"_creativeTrees", nlohmann::json::array()},
                                {"_treesPositions", nlohmann::json::array()}};
    // Only paths are written here. The fixture's SetUp provides Tree0 to Tree3, so a scene should
    // ask for four materials at most.
    for (int i = 0; i < materials; ++i)
        component["_creativeTreeMats"].push_back("Materials/Tree" + std::to_string(i));
    for (int i = 0; i < trees; ++i) {
        const std::string id = "tree" + std::to_string(i);
        // Tree0 gets 1, Tree1 gets 2 and so on. The scale starts at 1 rather than 0 because the
        // planting test divides by it to recover the enlargement factor.
        const float scale = static_cast<float>(i + 1);
        island["children"].push_back(
            {{"name", "Tree" + std::to_string(i)},
             {"id", id},
             {"transform", {{"scale", {scale, scale, scale}}}},
             {"children",
              {{{"name", "Crown"}, {"components", {{{"type", "MeshInstance"}, {"mesh", "cone"}}}}},
               {{"name", "Trunk"}, {"components", {{{"type", "MeshInstance"}, {"mesh", "cylinder"}}}}}}}});
        component["_creativeTrees"].push_back("@" + id);
    }
    for (int i = 0; i < spots; ++i) {
        const std::string id = "spot" + std::to_string(i);
        // Spot i sits at x = 10i with a yaw of 30i degrees, so spot 3 is at x = 30 turned by 90. A
        // tree's position and rotation can then be checked against the same index.
        island["children"].push_back(
            {{"name", "Spot" + std::to_string(i)},
             {"id", id},
             {"transform", {{"position", {10.0f * i, 1.0f, -2.0f}}, {"rotation", {0, 30 * i, 0}}}}});
        component["_treesPositions"].push_back("@" + id);
    }
    island["components"] = nlohmann::json::array({component});
    return {{"objects", nlohmann::json::array({island})}};
}

class CreativeIslandTest : public ShowcaseFixture {
protected:
    void SetUp() override {
        ShowcaseFixture::SetUp();
        for (int i = 0; i < 4; ++i) {
            treeMaterials.push_back(Marker());
            engine::Resources::Provide<engine::Material>("Materials/Tree" + std::to_string(i),
                                                         treeMaterials.back());
        }
    }
    std::vector<std::shared_ptr<engine::Material>> treeMaterials;
};

TEST_F(CreativeIslandTest, ThreeTreesStandOnThreeSpotsWithTheirOwnMaterialEnlargedWithinBounds) {
    for (std::uint64_t seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        engine::Random::Seed(seed);
        engine::World start;
        engine::SceneObject& island =
            *engine::SceneLoader::LoadDocument(start, IslandScene(kTrees, 4, kSpots), "Test.json").front();
        std::set<int> spotsUsed;
        std::set<engine::Material*> materialsUsed;
        int shown = 0;
        for (int i = 0; i < kTrees; ++i) {
            engine::SceneObject& tree = *island.FindChild("Tree" + std::to_string(i));
            if (!tree.IsActiveSelf()) {
                EXPECT_FLOAT_EQ(tree.GetTransform().LocalScale().x, static_cast<float>(i + 1));  // untouched
                continue;
            }
            ++shown;
            const glm::vec3 p = tree.GetTransform().Position();
            // Recovers the spot index from x: 20 gives 2. Rounding absorbs float error, and the
            // checks below then hold x and yaw to that exact spot.
            const int spot = static_cast<int>(std::lround(p.x / 10.0f));
            EXPECT_NEAR(p.x, 10.0f * spot, 1e-4f);
            EXPECT_NEAR(p.y, 1.0f, 1e-4f);
            EXPECT_NEAR(tree.GetTransform().EulerDegrees().y, 30.0f * spot, 1e-2f);
            spotsUsed.insert(spot);
            // Dividing by the authored scale leaves the factor: Tree2, authored at 3, ends at 3f
            // and yields f. Enlarging must be uniform, so y and z have to match x.
            const glm::vec3 scale = tree.GetTransform().LocalScale() / static_cast<float>(i + 1);
            EXPECT_GE(scale.x, CreativeIsland::kMinScaleFactor - 1e-5f);
            EXPECT_LE(scale.x, CreativeIsland::kMaxScaleFactor + 1e-5f);
            EXPECT_FLOAT_EQ(scale.y, scale.x);
            EXPECT_FLOAT_EQ(scale.z, scale.x);
            // The first renderer of the tree (its crown) takes the material; the trunk keeps none.
            auto* crown = tree.FindChild("Crown")->Get<engine::MeshInstance>();
            materialsUsed.insert(crown->GetMaterial().get());
            EXPECT_EQ(tree.FindChild("Trunk")->Get<engine::MeshInstance>()->GetMaterial(), nullptr);
        }
        EXPECT_EQ(shown, CreativeIsland::kPlantedTrees);
        // Three shown trees on only two distinct spots would mean that two trees share one; the
        // same reasoning holds for the materials.
        EXPECT_EQ(spotsUsed.size(), 3u);
        EXPECT_EQ(materialsUsed.size(), 3u);
        // A null or foreign material would still count as distinct in the set, so each one must
        // also be among the four provided.
        for (engine::Material* used : materialsUsed) {
            EXPECT_NE(std::find_if(treeMaterials.begin(), treeMaterials.end(),
                                   [used](const auto& m) { return m.get() == used; }),
                      treeMaterials.end());
        }
    }
}

// Guards against a choice that favours part of the list, such as planting Tree0 to Tree2 each
// time. The fixed seeds keep the outcome the same on each run.
TEST_F(CreativeIslandTest, OverManyStartsEveryTreeOfThePoolGetsPlanted) {
    std::set<std::string> planted;
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        engine::Random::Seed(seed);
        engine::World start;
        engine::SceneObject& island =
            *engine::SceneLoader::LoadDocument(start, IslandScene(kTrees, 4, kSpots), "Test.json").front();
        for (engine::SceneObject* child : island.Children())
            if (child->Name().starts_with("Tree") && child->IsActiveSelf()) planted.insert(child->Name());
    }
    EXPECT_EQ(planted.size(), static_cast<std::size_t>(kTrees));
}

TEST_F(CreativeIslandTest, FewerThanThreeEntriesInAListIsRefusedNamingTheList) {
    struct Case {
        int trees, materials, spots;
        const char* field;
    };
    // Each case brings just one list below three entries, so the field named in the error can only
    // be the short one.
    const Case cases[] = {
        {2, 4, 5, "_creativeTrees"}, {6, 2, 5, "_creativeTreeMats"}, {6, 4, 1, "_treesPositions"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Created on its first activation, so the fault comes out of SetActive.
        nlohmann::json scene = IslandScene(c.trees, c.materials, c.spots);
        scene["objects"][0]["active"] = false;
        engine::SceneObject& island = *world.Load(scene).front();
        // Only std::length_error is accepted; any other exception escapes the try and fails the
        // test.
        try {
            island.SetActive(true);
            ADD_FAILURE() << "planted";
        } catch (const std::length_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace showcase_test
