#pragma once
// The world owns every scene object, runs the frame loop and calls the component
// hooks. This header is the one place where their order is written down.
//
// Frame order (World::Frame):
//   1. the clock advances (real delta clipped to Clock::kMaxFrameSeconds, then scaled);
//   2. physics steps, as many as the scaled time owes at 0.02 s each (none at scale 0):
//      every OnPhysicsStep, then the FrameStage::PhysicsStep hooks (world step, trigger
//      notifications);
//   3. FrameStage::Pointer hooks (UI pointer events);
//   4. pending OnStarted calls;
//   5. OnFrame;  6. routines;  7. FrameStage::Tweens hooks;  8. OnAfterFrame;
//   9. FrameStage::Render hooks;  10. deferred destruction.
//
// Lifecycle of a batch (a loaded scene, an instantiated template, or one Add<T>):
//   - every object and component is constructed and its fields read, references are
//     resolved, then OnCreated runs for every component whose object is active in the
//     hierarchy (in hierarchy order), then OnEnabled for those that are enabled;
//   - a component on an inactive object gets OnCreated when the object first becomes
//     active, right before its first OnEnabled;
//   - OnStarted runs once, at step 4 of the first frame in which the component is active
//     and enabled, even if it is deactivated and activated again later;
//   - SetActive / SetEnabled run OnEnabled / OnDisabled down the hierarchy when the
//     active-and-enabled state of a component changes; deactivating an object stops the
//     routines of all components below it.
//   - Destroy marks the object (and its subtree) or a single component; at step 10 the
//     world runs OnDisabled (for those enabled) then OnDestroyed, in hierarchy order, and
//     only then frees them. Until then they keep working and Ref handles stay valid.
//     A component counts as released as its OnDestroyed starts: no hook of it runs again
//     and it can start no more routines.
//
// Faults: an exception escaping a hook (or a routine) keeps its own type while it passes
// through the frame, so code around a nested hook can still catch it; the world notes the
// innermost hook it left. Frame, SendAppPaused and SendAppQuitting let it out as one
// HookError naming that object, component type and hook (NameFault does the same for one
// caught elsewhere, such as a scene loaded at start-up). A failed routine is freed. The
// world stays safe to close: Close (or the destructor) destroys every object with the
// usual hooks; a hook that throws then is reported on stderr and counted, and the rest run.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {

class Collider;

enum class FrameStage { PhysicsStep, Pointer, Tweens, Render, Count };

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Destroys every object now, as at the end of a frame; hooks that throw are reported on
    // stderr, not thrown. Returns how many hooks failed. Later calls do nothing and return 0.
    std::size_t Close();
    bool IsClosing() const { return m_closing; }  // inside Close: hooks see the world going away
    // Runs `call` as the hook `hook` of `component`, for other layers' own notifications (pointer
    // events, callbacks on a target): what it throws is named after it like any hook's.
    void CallHook(Component& component, const char* hook, const std::function<void()>& call);
    // A HookError naming the innermost hook `error` escaped from, when it came out of one of this
    // world's hooks and nothing has run here since; otherwise `error` itself.
    std::exception_ptr NameFault(const std::exception_ptr& error) const;

    static World* Current();  // the most recently constructed world that still lives

    Clock& GetClock() { return m_clock; }
    const Clock& GetClock() const { return m_clock; }

    // Creates an empty active object. It gets no hooks until components are added.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Marks for destruction at the end of the frame (see the header comment).
    void Destroy(SceneObject& object);
    void Destroy(Component& component);

    // The loader brackets building a batch: hooks wait until FinishBatch runs them.
    void BeginBatch();
    // Runs OnCreated / OnEnabled for a batch of freshly built objects (the loader calls it).
    void FinishBatch(const std::vector<SceneObject*>& roots);
    // Frees a batch that failed to load before any hook ran.
    void DiscardBatch(const std::vector<SceneObject*>& roots);

    const std::vector<SceneObject*>& Roots() const { return m_roots; }
    template <class T>
    T* FindFirst(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false) const;
    SceneObject* FindObject(std::string_view name) const;  // first active object of that name

    // Runs one frame of `realSeconds` (the virtual clock passes exactly 1/60). A hook's exception
    // comes out as a HookError (see the header comment).
    void Frame(float realSeconds);
    using StageHook = std::function<void(World&)>;
    void AddStageHook(FrameStage stage, StageHook hook);

    // Notifications delivered to every active and enabled component of an object.
    void SendTriggerEntered(SceneObject& object, Collider& other);
    void SendTriggerStaying(SceneObject& object, Collider& other);
    void SendTriggerExited(SceneObject& object, Collider& other);
    void SendAppPaused(bool paused);  // to every active component of the world
    void SendAppQuitting();

    // Routines (Component::StartRoutine forwards here).
    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutinesOf(const Component& owner);
    std::size_t RoutineCount() const { return m_routines.size(); }

    std::size_t ObjectCount() const { return m_objects.size(); }

private:
    friend class SceneObject;
    friend class Component;
    struct RoutineSlot {
        RoutineId id;
        Component* owner;
        Routine::Handle handle;
        bool stopRequested = false;
    };

    void OnComponentAdded(Component& component);
    void ActivationChanged(SceneObject& object);
    void RefreshComponentState(Component& component);
    void RunPhysicsSteps();
    void RunPendingStarts();
    void RunRoutines();
    void Sweep();
    void ReparentRoot(SceneObject& object, SceneObject* oldParent);
    bool DriveRoutine(Routine::Handle handle);  // true when the routine has ended
    void ResumeSlot(RoutineId id, Routine::Handle leaf);
    bool IsWaitOver(const RoutineWait& wait) const;
    void Compact();
    static std::vector<Component*> ComponentsOf(const SceneObject& object);
    void RunStage(FrameStage stage);
    template <class F>
    void ForEachInHierarchy(SceneObject& object, F&& f);
    // Calls one hook of `component`; names it in a HookError when it throws (see the header).
    template <class F>
    void Dispatch(Component& component, const char* hook, F&& call);
    template <class F>
    void NamedAtTheBoundary(F&& run);  // runs `run`; a hook's exception leaves it named
    void RunFrame(float realSeconds);
    void SendAppPausedNow(bool paused);
    void SendAppQuittingNow();
    void DisableForSweep(Component& component);
    void DestroyForSweep(Component& component);

    Clock m_clock;
    World* m_previous = nullptr;
    std::vector<std::unique_ptr<SceneObject>> m_objects;
    std::vector<SceneObject*> m_roots;
    std::vector<Component*> m_components;  // creation order; compacted in Sweep
    std::vector<Component*> m_startQueue;
    std::vector<SceneObject*> m_destroyedObjects;
    std::vector<Component*> m_destroyedComponents;
    std::vector<RoutineSlot> m_routines;
    RoutineId m_nextRoutine = 0;
    RoutineId m_runningRoutine = 0;
    int m_batchDepth = 0;
    double m_physicsAccumulator = 0.0;
    std::vector<StageHook> m_stages[static_cast<int>(FrameStage::Count)];
    struct FaultSite {  // the innermost hook an exception in flight came out of
        std::exception_ptr error;
        std::string objectPath;
        std::string componentType;
        std::string hook;
    };
    std::optional<FaultSite> m_fault;
    bool m_closing = false;
    bool m_closed = false;
    std::size_t m_closeFaults = 0;  // hooks that threw inside Close
};

template <class T>
T* World::FindFirst(bool includeInactive) const {
    for (SceneObject* root : m_roots) {
        if (T* t = root->FindInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::FindAll(bool includeInactive) const {
    std::vector<T*> out;
    for (SceneObject* root : m_roots) {
        auto found = root->FindAllInChildren<T>(includeInactive);
        out.insert(out.end(), found.begin(), found.end());
    }
    return out;
}

}  // namespace engine
