#pragma once
// Base of every behaviour attached to a scene object. The world calls the protected
// hooks at the moments World's header lists; components start routines and read
// their object, transform and siblings through the accessors here.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/lifetime.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
class World;

class Component : public Lifetime {
public:
    Component() = default;
    ~Component() override;

    SceneObject& Object() const { return *m_object; }
    bool HasObject() const { return m_object != nullptr; }  // false only before it is attached
    Transform& GetTransform() const;
    World& GetWorld() const;
    const std::string& TypeName() const { return m_typeName; }  // registry name, or "" for code-only types

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);    // runs OnEnabled / OnDisabled when the state changes
    bool IsActiveAndEnabled() const;  // enabled and the object active in the hierarchy
    bool IsDestroyPending() const { return m_destroyPending; }

    template <class T>
    T* Get() const;  // a component of the same object

    // Starts a routine owned by this component: it runs at once up to its first wait.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

protected:
    virtual void OnCreated() {}
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    virtual void OnStarted() {}
    // The three per-frame hooks: their empty defaults tell the world the type has no use for
    // them, and it stops calling them (see World's header). An override never calls these.
    virtual void OnFrame() { m_emptyHooks |= kEmptyFrame; }
    virtual void OnAfterFrame() { m_emptyHooks |= kEmptyAfterFrame; }
    virtual void OnPhysicsStep() { m_emptyHooks |= kEmptyPhysicsStep; }
    virtual void OnTriggerEntered(Collider& /*other*/) {}
    virtual void OnTriggerStaying(Collider& /*other*/) {}
    virtual void OnTriggerExited(Collider& /*other*/) {}
    virtual void OnDestroyed() {}
    virtual void OnAppPaused(bool /*paused*/) {}
    virtual void OnAppQuitting() {}

private:
    friend class World;
    friend class SceneObject;
    friend class ComponentRegistry;
    static constexpr std::uint8_t kEmptyPhysicsStep = 1u << 0;  // bit order of World::PerFrameHook
    static constexpr std::uint8_t kEmptyFrame = 1u << 1;
    static constexpr std::uint8_t kEmptyAfterFrame = 1u << 2;

    SceneObject* m_object = nullptr;
    std::string m_typeName;
    std::uint8_t m_emptyHooks = 0;  // per-frame hooks whose empty default has run
    bool m_enabled = true;
    bool m_created = false;       // OnCreated has run
    bool m_enabledState = false;  // OnEnabled ran without a matching OnDisabled
    bool m_started = false;
    bool m_startQueued = false;
    bool m_destroyPending = false;
    bool m_released = false;  // swept: no hook runs again
};

}  // namespace engine

#include "engine/core/scene_object.h"

template <class T>
T* engine::Component::Get() const {
    return m_object->Get<T>();
}
