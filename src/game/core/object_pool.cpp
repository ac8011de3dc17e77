/*
 * Fills each kind's pool with inactive copies, lends them out and collects them again. A spawn
 * runs through Place, which gets the first inactive copy, or a new one from MakeCopy, and then
 * sets its parent and pose. No record of lent copies is kept: the copy's own active flag is the
 * only mark, so deactivating a copy is what makes it free again.
 */
#include "game/core/object_pool.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>

#include "engine/core/world.h"
#include "engine/data/data_error.h"
#include "engine/data/scene_loader.h"

void ObjectPool::CreatePool() {
    for (PoolObjectType kind : KindsInOrder()) {
        Pool& pool = Dictionary.at(kind);
        pool.PooledObjects.clear();
        for (int i = 0; i < pool.PoolSize; ++i) MakeCopy(pool).SetActive(false);
    }
}

engine::SceneObject& ObjectPool::MakeCopy(Pool& pool) {
    engine::SceneObject* copy = nullptr;
    try {
        copy = &engine::SceneLoader::Instantiate(GetWorld(), pool.ObjectPoolTemplate, &Object());
    } catch (const engine::DataError& e) {
        // A broken template must not stop the game: its spawns get an empty stand-in, so
        // callers asking for a component receive nullptr.
        std::cerr << Object().Path() << ": ObjectPool cannot copy \"" << pool.ObjectPoolTemplate
                  << "\": " << e.what() << "\n";
        copy = &GetWorld().CreateObject("Missing " + pool.ObjectPoolTemplate, &Object());
    }
    pool.PooledObjects.emplace_back(*copy);
    return *copy;
}

ObjectPool::Pool& ObjectPool::PoolOf(PoolObjectType objectType) {
    const auto it = Dictionary.find(objectType);
    if (it == Dictionary.end()) {
        throw std::out_of_range(Object().Path() + ": ObjectPool.Dictionary has no pool for kind " +
                                std::to_string(static_cast<int>(objectType)));
    }
    return it->second;
}

engine::SceneObject& ObjectPool::GetPoolObject(PoolObjectType objectType) {
    Pool& pool = PoolOf(objectType);
    for (const auto& copy : pool.PooledObjects) {
        if (copy && !copy->IsActiveSelf()) {
            copy->SetActive(true);
            return *copy;
        }
    }
    // The new copy stays in the pool: with two copies, both active, a third request leaves three
    // for later spawns.
    engine::SceneObject& copy = MakeCopy(pool);
    copy.SetActive(true);
    return copy;
}

engine::SceneObject& ObjectPool::Place(PoolObjectType objectType, const glm::vec3& position,
                                       const glm::quat* rotation, engine::SceneObject* parent) {
    engine::SceneObject& copy = GetPoolObject(objectType);
    if (parent && !parent->IsDestroyPending()) copy.SetParent(parent, false);
    // World pose comes after the parent change, which keeps local values and would otherwise shift
    // a position already set.
    copy.GetTransform().SetPosition(position);
    if (rotation) copy.GetTransform().SetRotation(*rotation);
    return copy;
}

void ObjectPool::TakeBackAllPooledObjects() {
    ObjectPool* self = Instance();
    if (!self) return;
    for (PoolObjectType kind : self->KindsInOrder()) {
        for (const auto& copy : self->Dictionary.at(kind).PooledObjects) {
            if (!copy || copy->IsDestroyPending()) continue;
            // Undoes the parent that Place may have given the copy, so it no longer hangs under a
            // level's object.
            copy->SetParent(&self->Object(), false);
            copy->SetActive(false);
        }
    }
}

std::vector<PoolObjectType> ObjectPool::KindsInOrder() const {
    std::vector<PoolObjectType> kinds;
    for (const auto& entry : Dictionary) kinds.push_back(entry.first);
    // Sorting by the enum's number makes the order independent of how the dictionary iterates:
    // CurrencyIcon (0) comes before FeverSound (1).
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}
