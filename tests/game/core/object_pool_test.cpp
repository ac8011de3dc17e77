/*
 * Runs the object pool through real scene loads: a world writes a small template asset, loads a
 * scene whose pool lists two kinds, and the tests then spawn, release and take back copies. A copy
 * counts as free while it is inactive, so a test frees one with SetActive(false) or through the
 * pool's own take-back. The template has to be written before the scene is loaded, because the
 * copies already exist when the load helper returns. The closing tests tie the pool to the
 * lifetime of a level and of the pool's own object.
 */
#include "game/core/object_pool.h"

#include <gtest/gtest.h>

#include "engine/data/data_error.h"
#include "game/flow/content_base.h"
#include "game/flow/level_base.h"
#include "game/flow/spine_test_world.h"

namespace {

using engine::SceneObject;

// The fixture prepares a one-object template at local position (0, 1, 0) but loads no pool. A test
// that needs another template overwrites the same asset before it calls LoadPool.
class ObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.WriteAsset("Templates/Marker.json", nlohmann::json::parse(R"({"objects": [
            {"name": "Marker", "transform": {"position": [0, 1, 0]}}]})"));
    }

    // Key 0 takes coinSize and key 1 soundSize; the tests reach them as CurrencyIcon and
    // FeverSound. Both kinds name the same template, so they differ in size only.
    ObjectPool& LoadPool(int coinSize, int soundSize) {
        nlohmann::json scene = nlohmann::json::parse(R"({"objects": [{"name": "Pool", "components": [
            {"type": "ObjectPool", "Dictionary": {"keyData": [0, 1], "valueData": [
                {"ObjectPoolTemplate": "Templates/Marker"}, {"ObjectPoolTemplate": "Templates/Marker"}]}}]}]})");
        // The sizes go into the parsed JSON unchecked, so a test can also pass numbers the loader
        // has to refuse, such as -1.
        auto& values = scene["objects"][0]["components"][0]["Dictionary"]["valueData"];
        values[0]["PoolSize"] = coinSize;
        values[1]["PoolSize"] = soundSize;
        world.Load(scene);
        ObjectPool* pool = ObjectPool::Instance();
        EXPECT_NE(pool, nullptr);
        return *pool;
    }

    // Returns a snapshot in list order. It does not follow later growth, so a test calls it again
    // after a spawn that may have added a copy.
    static std::vector<SceneObject*> Copies(ObjectPool& pool, PoolObjectType kind) {
        std::vector<SceneObject*> out;
        for (const auto& copy : pool.Dictionary.at(kind).PooledObjects) out.push_back(copy.Get());
        return out;
    }

    SpineTestWorld world;
};

TEST_F(ObjectPoolTest, CreatesInactiveCopiesUnderThePoolKeepingTheTemplatePose) {
    ObjectPool& pool = LoadPool(3, 2);
    const auto coins = Copies(pool, PoolObjectType::CurrencyIcon);
    ASSERT_EQ(coins.size(), 3u);
    EXPECT_EQ(Copies(pool, PoolObjectType::FeverSound).size(), 2u);
    for (SceneObject* copy : coins) {
        ASSERT_NE(copy, nullptr);
        EXPECT_FALSE(copy->IsActiveSelf());
        EXPECT_EQ(copy->Parent(), &pool.Object());
        // The template's (0, 1, 0) is compared in local space, so placing the copy under the pool
        // must not change it.
        EXPECT_EQ(copy->GetTransform().LocalPosition(), glm::vec3(0, 1, 0));
    }
}

TEST_F(ObjectPoolTest, SpawnsInListOrderAndGrowsByOneWhenAllAreInUse) {
    ObjectPool& pool = LoadPool(3, 0);
    const auto copies = Copies(pool, PoolObjectType::CurrencyIcon);
    // Nothing is released inside this loop, so each spawn has to take the next inactive copy:
    // index 0, then 1, then 2.
    for (SceneObject* expected : copies) {
        SceneObject* got = pool.Spawn<SceneObject>(PoolObjectType::CurrencyIcon, {1, 2, 3});
        EXPECT_EQ(got, expected);
        EXPECT_TRUE(got->IsActiveSelf());
        EXPECT_EQ(got->GetTransform().Position(), glm::vec3(1, 2, 3));
    }
    // All three copies are active by now, so this spawn has to append a new one, which lands at
    // index 3.
    SceneObject* fourth = pool.Spawn<SceneObject>(PoolObjectType::CurrencyIcon, {0, 0, 0});
    const auto grown = Copies(pool, PoolObjectType::CurrencyIcon);
    ASSERT_EQ(grown.size(), 4u);
    EXPECT_EQ(grown[3], fourth);
    // Deactivating is all it takes to free a copy. The other three are still active, so the next
    // spawn must return this one and the list stays at four.
    fourth->SetActive(false);
    EXPECT_EQ(pool.Spawn<SceneObject>(PoolObjectType::CurrencyIcon, {0, 0, 0}),
              fourth);  // it stays for reuse
    EXPECT_EQ(Copies(pool, PoolObjectType::CurrencyIcon).size(), 4u);
}

TEST_F(ObjectPoolTest, TheLowestFreePositionWins) {
    ObjectPool& pool = LoadPool(3, 0);
    const auto copies = Copies(pool, PoolObjectType::CurrencyIcon);
    for (int i = 0; i < 3; ++i) pool.Spawn<SceneObject>(PoolObjectType::CurrencyIcon, {0, 0, 0});
    // Index 2 is released before index 1. Handing out whichever was released first would give
    // copies[2]; searching the list from the front gives copies[1].
    copies[2]->SetActive(false);
    copies[1]->SetActive(false);
    EXPECT_EQ(pool.Spawn<SceneObject>(PoolObjectType::CurrencyIcon, {0, 0, 0}), copies[1]);
}

TEST_F(ObjectPoolTest, AnEmptyPoolMakesItsFirstCopyOnDemand) {
    ObjectPool& pool = LoadPool(0, 0);
    EXPECT_TRUE(Copies(pool, PoolObjectType::FeverSound).empty());
    // A size of 0 still leaves the kind in the dictionary, so the list grows from 0 to 1 instead
    // of the spawn throwing as it does for a kind with no entry.
    SceneObject* copy = pool.Spawn<SceneObject>(PoolObjectType::FeverSound, {0, 5, 0});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Copies(pool, PoolObjectType::FeverSound), std::vector<SceneObject*>{copy});
}

TEST_F(ObjectPoolTest, SpawnUnderAParentKeepsLocalValuesAndTakeBackReturnsIt) {
    ObjectPool& pool = LoadPool(1, 1);
    SceneObject& counter = world.World().CreateObject("Counter");
    counter.GetTransform().SetLocalPosition({10, 0, 0});
    // The position is given in world space: under a parent at x = 10, a spawn at x = 12 must end
    // up with a local x of 12 - 10 = 2.
    SceneObject* coin = pool.Spawn<SceneObject>(PoolObjectType::CurrencyIcon, {12, 0, 0}, &counter);
    EXPECT_EQ(coin->Parent(), &counter);
    EXPECT_EQ(coin->GetTransform().LocalPosition(), glm::vec3(2, 0, 0));
    SceneObject* sound = pool.Spawn<SceneObject>(PoolObjectType::FeverSound, {0, 0, 0},
                                                 glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    // The dot product of two unit quaternions is 1 when they describe the same rotation, and the
    // tolerance absorbs rounding that an exact comparison would trip over.
    EXPECT_NEAR(
        glm::dot(sound->GetTransform().Rotation(), glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0))),
        1.0f, 1e-5f);

    ObjectPool::TakeBackAllPooledObjects();
    for (SceneObject* copy : {coin, sound}) {
        EXPECT_EQ(copy->Parent(), &pool.Object());
        EXPECT_FALSE(copy->IsActiveSelf());
    }
    EXPECT_EQ(coin->GetTransform().LocalPosition(), glm::vec3(2, 0, 0));  // local values kept
}

TEST_F(ObjectPoolTest, SpawnReturnsTheRequestedComponentOfTheCopy) {
    // Replaces the template from SetUp before the pool loads, so the copies carry a ContentBase
    // but no LevelBase.
    world.WriteAsset("Templates/Marker.json", nlohmann::json::parse(R"({"objects": [
        {"name": "Marker", "components": [{"type": "ContentBase"}]}]})"));
    ObjectPool& pool = LoadPool(1, 0);
    ContentBase* content = pool.Spawn<ContentBase>(PoolObjectType::CurrencyIcon, {0, 0, 0});
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(&content->Object(), Copies(pool, PoolObjectType::CurrencyIcon)[0]);
    EXPECT_EQ(pool.Spawn<LevelBase>(PoolObjectType::CurrencyIcon, {0, 0, 0}), nullptr);
}

TEST_F(ObjectPoolTest, AnUnusableTemplateGivesEmptyStandInsInsteadOfStoppingTheGame) {
    // The component type is unknown, so the template cannot be built, yet the pool must still
    // reach its configured size, with objects that carry no components.
    world.WriteAsset("Templates/Marker.json", nlohmann::json::parse(R"({"objects": [
        {"name": "Marker", "components": [{"type": "NoSuchComponent"}]}]})"));
    ObjectPool& pool = LoadPool(2, 0);
    ASSERT_EQ(Copies(pool, PoolObjectType::CurrencyIcon).size(), 2u);
    SceneObject* copy = pool.Spawn<SceneObject>(PoolObjectType::CurrencyIcon, {0, 0, 0});
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->Components().empty());
    EXPECT_EQ(pool.Spawn<ContentBase>(PoolObjectType::FeverSound, {0, 0, 0}), nullptr);
}

TEST_F(ObjectPoolTest, AHugeOrNegativePoolSizeFailsTheSceneNamingTheFieldBeforeAnyCopyIsMade) {
    // The sizes lie just above the limit, far above it and just below zero. One world serves all
    // three rounds, so each failed load has to leave it empty for the next.
    for (const int size : {ObjectPool::kMaxPoolSize + 1, 2000000000, -1}) {
        SCOPED_TRACE(size);
        try {
            LoadPool(size, 0);
            // Without this line a load that wrongly succeeds would pass, because the checks sit in
            // the catch block.
            ADD_FAILURE() << "loaded a pool of " << size;
        } catch (const engine::DataError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Test.json: /Pool: ObjectPool.Dictionary.valueData[0].PoolSize: "
                      "expected a whole number from 0 to 1000, got " +
                          std::to_string(size));
        }
        EXPECT_EQ(world.World().ObjectCount(), 0u);
    }
    ObjectPool& pool = LoadPool(ObjectPool::kMaxPoolSize, 0);  // the limit itself is allowed
    EXPECT_EQ(Copies(pool, PoolObjectType::CurrencyIcon).size(),
              static_cast<std::size_t>(ObjectPool::kMaxPoolSize));
}

TEST_F(ObjectPoolTest, AKindWithoutAPoolIsAConfigurationError) {
    ObjectPool& pool = LoadPool(1, 1);
    // The scene's dictionary holds keys 0 and 1 alone, so another kind throws instead of getting a
    // pool on the fly.
    EXPECT_THROW(pool.Spawn<SceneObject>(PoolObjectType::WinSound, {0, 0, 0}), std::out_of_range);
}

TEST_F(ObjectPoolTest, DestroyingALevelTakesBackEveryCopyInUse) {
    ObjectPool& pool = LoadPool(2, 1);
    auto level = world.Load(nlohmann::json::parse(R"({"objects": [
        {"name": "Level", "components": [{"type": "LevelBase"}], "children": [{"name": "Anchor"}]}]})"));
    SceneObject* coin = pool.Spawn<SceneObject>(PoolObjectType::CurrencyIcon, {0, 0, 0});
    SceneObject* sound = pool.Spawn<SceneObject>(PoolObjectType::FeverSound, {0, 0, 0});
    world.World().Destroy(*level[0]);
    EXPECT_TRUE(coin->IsActiveSelf());  // only at the end of the frame
    // The step ends the frame, and the level's removal then returns the copies of both kinds,
    // although neither was spawned under the level.
    world.Step();
    EXPECT_FALSE(coin->IsActiveSelf());
    EXPECT_FALSE(sound->IsActiveSelf());
}

TEST_F(ObjectPoolTest, DisablingALevelAfterThePoolIsGoneDoesNothing) {
    ObjectPool& pool = LoadPool(1, 0);
    SceneObject* poolObject = &pool.Object();
    auto level = world.Load(nlohmann::json::parse(R"({"objects": [
        {"name": "Level", "components": [{"type": "LevelBase"}]}]})"));
    world.World().Destroy(*poolObject);
    // Destruction is deferred to the end of the frame, so the step is needed before Instance() can
    // be null.
    world.Step();
    ASSERT_EQ(ObjectPool::Instance(), nullptr);
    level[0]->SetActive(false);  // runs the level's disable hook with no pool
    EXPECT_FALSE(level[0]->IsActiveSelf());
}

}  // namespace
