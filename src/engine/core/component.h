#pragma once
// Base of every behaviour attached to a scene object. The world calls the protected
// hooks at the moments World's header lists; components start routines and read
// their object, transform and siblings through the accessors here.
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
    Transform& GetTransform() const;
    World& GetWorld() const;
    const std::string& TypeName() const { return m_typeName; }  // registry name, or "" for code-only types

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);     // runs OnEnabled / OnDisabled when the state changes
    bool IsActiveAndEnabled() const;   // enabled and the object active in the hierarchy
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
    virtual void OnFrame() {}
    virtual void OnAfterFrame() {}
    virtual void OnPhysicsStep() {}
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
    SceneObject* m_object = nullptr;
    std::string m_typeName;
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
