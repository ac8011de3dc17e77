/*
 * Checks a dictionary that is stored as two parallel lists, keyData and valueData, and turned back
 * into a map by OnAfterDeserialize. The first two tests call the conversions by hand on an
 * int-to-string dictionary. The other two go through the scene loader: one with an inline pool
 * whose lists differ in length, one with the assets under SNOWROLL_ASSETS. Both of those read
 * engine::DataWarnings, which is reached through static calls and outlives a world, so they clear
 * it before loading.
 */
#include "game/flow/serialized_dictionary.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/data/component_registry.h"
#include "engine/data/data_warnings.h"
#include "engine/physics/physics_module.h"
#include "game/core/object_pool.h"
#include "game/flow/spine_test_world.h"
#include "game/game_module.h"

namespace {

using Dictionary = SerializedDictionary<int, std::string>;

// Copies into an ordered map, so that two dictionaries compare equal whatever order they iterate
// in.
std::map<int, std::string> Sorted(const Dictionary& d) {
    return {d.begin(), d.end()};
}

TEST(SerializedDictionary, RebuildsTheMapFromItsLists) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        std::vector<std::string> values;
        std::map<int, std::string> expected;
    };
    // Pairs are matched by index up to the end of the shorter list: keys {0, 1, 2} with values {A,
    // B} give only 0 and 1. A repeated key is overwritten in list order, so {0, 1, 1} with {A, B,
    // C} leaves 1 mapped to C.
    const Case cases[] = {
        {"parallel", {0, 1, 2}, {"A", "B", "C"}, {{0, "A"}, {1, "B"}, {2, "C"}}},
        {"repeated key: the later wins", {0, 1, 1}, {"A", "B", "C"}, {{0, "A"}, {1, "C"}}},
        {"more keys than values", {0, 1, 2}, {"A", "B"}, {{0, "A"}, {1, "B"}}},
        {"more values than keys", {5}, {"A", "B"}, {{5, "A"}}},
        {"empty", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dictionary d;
        d[42] = "stale";  // whatever the map held before is replaced
        d.keyData = c.keys;
        d.valueData = c.values;
        d.OnAfterDeserialize();
        EXPECT_EQ(Sorted(d), c.expected);
    }
}

TEST(SerializedDictionary, StoringAndLoadingAgainGivesTheSameMap) {
    Dictionary d;
    d[3] = "three";
    d[1] = "one";
    d[2] = "two";
    // A leftover key that the map does not hold. If OnBeforeSerialize appended instead of
    // replacing, keyData would end up with four entries and the size check would fail.
    d.keyData = {9};
    d.OnBeforeSerialize();
    ASSERT_EQ(d.keyData.size(), 3u);
    ASSERT_EQ(d.valueData.size(), 3u);
    // The order of the stored keys is left open; index i only has to mean the same pair in both
    // lists.
    for (std::size_t i = 0; i < d.keyData.size(); ++i) EXPECT_EQ(d.at(d.keyData[i]), d.valueData[i]);
    Dictionary loaded;
    loaded.keyData = d.keyData;
    loaded.valueData = d.valueData;
    loaded.OnAfterDeserialize();
    EXPECT_EQ(Sorted(loaded), Sorted(d));
}

// A scene's dictionary whose lists differ in length loads the pairs both lists give; the
// surplus is ignored with a warning naming file, object and field, never a failed load.
TEST(SerializedDictionary, ASceneWithListsOfDifferentLengthsLoadsAndWarns) {
    SpineTestWorld world;
    world.WriteAsset("Templates/Marker.json", nlohmann::json::parse(R"({"name": "Marker"})"));
    engine::DataWarnings::Clear();
    world.Load(nlohmann::json::parse(R"({"objects": [{"name": "Pool", "components": [
        {"type": "ObjectPool", "Dictionary": {"keyData": [0, 1, 2],
                                              "valueData": [{"ObjectPoolTemplate": "Templates/Marker", "PoolSize": 2}]}}]}]})"));
    ObjectPool* pool = ObjectPool::Instance();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->Dictionary.size(), 1u);
    // Only index 0 has a value, so key 0 alone survives, and its pool holds the 2 objects that
    // PoolSize asks for.
    EXPECT_EQ(pool->Dictionary.at(PoolObjectType::CurrencyIcon).PooledObjects.size(), 2u);
    ASSERT_EQ(engine::DataWarnings::All().size(), 1u);
    EXPECT_EQ(
        engine::DataWarnings::All()[0],
        "Test.json: /Pool: ObjectPool.Dictionary: keyData has 3 entries and valueData 1; the 2 without a "
        "partner are ignored");
    engine::DataWarnings::Clear();
}

// The shipped scenes and levels hold every dictionary as matching lists: loading them warns of nothing.
TEST(SerializedDictionary, TheShippedScenesAndLevelsLoadWithoutAWarning) {
    engine::Resources::SetRoot(SNOWROLL_ASSETS);
    engine::RegisterEngineComponents();
    RegisterGameComponents();
    engine::LoadProject();
    engine::DataWarnings::Clear();
    {
        // The inner scope destroys this world before the next one is made, so the two scenes are
        // not loaded side by side.
        engine::World world;
        EXPECT_NO_THROW(engine::SceneLoader::LoadScene(world, "Scenes/Sample.json"));
    }
    engine::World world;
    EXPECT_NO_THROW(engine::SceneLoader::LoadScene(world, "Scenes/Main.json"));
    int levels = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(SNOWROLL_ASSETS) / "Levels")) {
        const std::string path = "Levels/" + entry.path().filename().string();
        EXPECT_NO_THROW(engine::SceneLoader::Instantiate(world, path)) << path;
        ++levels;
    }
    // Without a lower bound, an empty Levels folder would pass with no level checked.
    EXPECT_GE(levels, 4);
    EXPECT_EQ(engine::DataWarnings::All(), std::vector<std::string>{});
}

}  // namespace
