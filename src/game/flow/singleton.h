#pragma once
// Base of the one-instance controllers of the scene: each class gets its own static
// slot, filled by the first instance created; a later instance removes itself.
// Responsible for: registration on creation, the static Instance lookup, and the
// OnAwake hook that runs only on the instance that registered.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"

template <class T>
class Singleton : public engine::Component {
public:
    // The registered instance, or nullptr before registration and once it is destroyed.
    static T* Instance() {
        T* instance = _instance.Get();
        return IsLiving(instance) ? instance : nullptr;
    }

protected:
    // Runs once, on the instance that registers, right after it has registered.
    virtual void OnAwake() {}

    // A deriving class that overrides OnCreated calls this first and stops when it is false.
    bool RegisterInstance() {
        if (Instance() != nullptr && Instance() != static_cast<T*>(this)) {
            // Only the component goes: its object may carry other controllers.
            GetWorld().Destroy(*this);
            return false;
        }
        _instance = static_cast<T*>(this);
        OnAwake();
        return true;
    }

    void OnCreated() override { RegisterInstance(); }

private:
    // An instance marked for destruction counts as gone: a level swap destroys and
    // creates in the same frame, and the newcomer must be able to take the slot.
    static bool IsLiving(const T* instance) {
        return instance != nullptr && !instance->IsDestroyPending() && !instance->Object().IsDestroyPending();
    }

    // Never cleared: a destroyed instance reads as absent through the handle.
    static inline engine::Ref<T> _instance;
};
