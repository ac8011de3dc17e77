#pragma once
// Keeps ready-made copies of the short-lived objects the game shows again and again
// (coin icons, sound objects, hit markers), so that play reuses them instead of
// loading templates. A copy is free exactly while its own object is inactive.
// Responsible for: filling the pools when the scene is created, handing out the first
// free copy (growing by one when none is free), and taking every copy back when a
// level is torn down.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/data/type_description.h"
#include "game/core/pool_object_type.h"
#include "game/flow/serialized_dictionary.h"
#include "game/flow/singleton.h"

class ObjectPool : public Singleton<ObjectPool> {
public:
    // The shipped scene pools at most 20 copies of a kind; each copy is a template load, so
    // a typo of millions would keep the game loading for hours.
    static constexpr int kMaxPoolSize = 1000;

    // One kind's copies and how to make more.
    struct Pool {
        std::vector<engine::Ref<engine::SceneObject>> PooledObjects;  // creation order; rebuilt at start
        std::string ObjectPoolTemplate;  // template file copied, e.g. "Templates/CoinIcon"
        int PoolSize = 0;                // copies made when the pool is created, 0 to kMaxPoolSize

        static void Describe(engine::Describer<Pool>& d) {
            d.Field("ObjectPoolTemplate", &Pool::ObjectPoolTemplate)
                .FieldWithin("PoolSize", &Pool::PoolSize, 0, kMaxPoolSize);
        }
    };
    class PoolDictionary : public SerializedDictionary<PoolObjectType, Pool> {};

    PoolDictionary Dictionary;  // set in the scene: one Pool per kind

    // Takes a free copy of `objectType`, moves it under `parent` when one is given (keeping
    // its local pose values), places it at the world `position` and returns its T
    // (T = engine::SceneObject gives the object itself; nullptr when it has no T).
    template <class T>
    T* Spawn(PoolObjectType objectType, const glm::vec3& position, engine::SceneObject* parent = nullptr) {
        return As<T>(Place(objectType, position, nullptr, parent));
    }
    // The same, and also sets the copy's world rotation.
    template <class T>
    T* Spawn(PoolObjectType objectType, const glm::vec3& position, const glm::quat& rotation,
             engine::SceneObject* parent = nullptr) {
        return As<T>(Place(objectType, position, &rotation, parent));
    }

    // Moves every copy of every kind back under the pool and deactivates it. Does nothing
    // when the pool is gone or being destroyed (the scene is ending).
    static void TakeBackAllPooledObjects();

    static void Describe(engine::Describer<ObjectPool>& d) { d.Field("Dictionary", &ObjectPool::Dictionary); }

protected:
    void OnAwake() override { CreatePool(); }

private:
    template <class T>
    static T* As(engine::SceneObject& copy) {
        if constexpr (std::is_same_v<T, engine::SceneObject>) {
            return &copy;
        } else {
            return copy.Get<T>();
        }
    }

    void CreatePool();
    engine::SceneObject& GetPoolObject(PoolObjectType objectType);
    engine::SceneObject& Place(PoolObjectType objectType, const glm::vec3& position,
                               const glm::quat* rotation, engine::SceneObject* parent);
    engine::SceneObject& MakeCopy(Pool& pool);
    Pool& PoolOf(PoolObjectType objectType);
    std::vector<PoolObjectType> KindsInOrder() const;  // by value, so every run walks them alike
};
