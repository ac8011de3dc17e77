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
// OnPhysicsStep, OnFrame and OnAfterFrame go to components in the order they were created.
// Only components that override one are called for it: the empty default, the first time
// it runs, takes its type off that hook's list for good, so an override must not call it.
// Within a stage, hooks run by priority (StagePriority, lower first) and, at equal
// priority, in the order they were added; a hook added while its stage runs joins from the
// stage's next run.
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
// Services: the state of the layers above the core (the tween library, the pointer router,
// the lists of what to draw, the physics simulation) belongs to one world. Service<T>() makes
// it on first use and it lives until the world is destroyed, after every object has gone.
//
// Faults: an exception escaping a hook (or a routine) keeps its own type while it passes
// through the frame, so code around a nested hook can still catch it; the world notes the
// innermost hook it left. Frame, SendAppPaused and SendAppQuitting let it out as one
// HookError naming that object, component type and hook (NameFault does the same for one
// caught elsewhere, such as a scene loaded at start-up). A failed routine is freed. The
// world stays safe to close: Close (or the destructor) destroys every object with the
// usual hooks; a hook that throws then is reported on stderr and counted, and the rest run.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"

namespace engine {

class Collider;

enum class FrameStage { PhysicsStep, Pointer, Tweens, Render, Count };

// Where a hook runs within its stage: lower first. Spaced so that a layer can slot in between.
struct StagePriority {
    static constexpr int kDefault = 0;        // the simulation, pointer routing, tweens, the scene's draw
    static constexpr int kScreens = 100;      // the UI, laid out and drawn over the scene
    static constexpr int kOverScreens = 200;  // drawn over the UI (the win confetti)
};

namespace detail {
template <class T>
inline constexpr char kServiceKey = 0;  // its address names the service type T
}  // namespace detail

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
    // Adds a hook to a stage, run by `priority` (see StagePriority) and then in the order added.
    void AddStageHook(FrameStage stage, StageHook hook, int priority = StagePriority::kDefault);

    // This world's instance of a service type, made on first use as T(World&) or T(); see the
    // header comment. SharedService hands out shared ownership for handles that must outlive it.
    template <class T>
    T& Service() {
        return *SharedService<T>();
    }
    template <class T>
    std::shared_ptr<T> SharedService();
    template <class T>
    T* FindService() const;  // nullptr until something made it; never makes one

    // How many components each per-frame hook is called for now (see the header comment).
    std::size_t PhysicsStepListeners() const { return CountListed(PerFrameHook::PhysicsStep); }
    std::size_t FrameListeners() const { return CountListed(PerFrameHook::Frame); }
    std::size_t AfterFrameListeners() const { return CountListed(PerFrameHook::AfterFrame); }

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
    enum class PerFrameHook : std::uint8_t { PhysicsStep, Frame, AfterFrame, Count };
    struct StageEntry {
        int priority;
        StageHook hook;
    };
    struct Stage {
        std::vector<StageEntry> hooks;    // sorted by priority, stable
        std::vector<StageEntry> pending;  // added while the stage ran
        int running = 0;
    };
    struct ServiceSlot {
        const void* key;
        std::shared_ptr<void> service;
    };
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
    static void InsertByPriority(std::vector<StageEntry>& hooks, StageEntry entry);
    // Calls one per-frame hook of every listed component that is enabled and started.
    template <class F>
    void RunPerFrame(PerFrameHook hook, const char* name, F&& call);
    void ListPerFrame(Component& component);
    void CompactPerFrame();
    std::size_t CountListed(PerFrameHook hook) const;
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

    // First, so that it goes last: objects still being freed may look their services up.
    std::vector<ServiceSlot> m_services;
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
    Stage m_stages[static_cast<int>(FrameStage::Count)];
    // The components each per-frame hook goes to, in creation order; null where one left
    // while a list was being walked.
    std::vector<Component*> m_perFrame[static_cast<int>(PerFrameHook::Count)];
    int m_walkingPerFrame = 0;
    bool m_perFrameHoles = false;
    // Per component type, the per-frame hooks it was found not to override (bit per hook).
    std::unordered_map<std::type_index, std::uint8_t> m_emptyHooksByType;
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
std::shared_ptr<T> World::SharedService() {
    const void* key = &detail::kServiceKey<T>;
    for (const ServiceSlot& slot : m_services) {
        if (slot.key == key) return std::static_pointer_cast<T>(slot.service);
    }
    std::shared_ptr<T> made;
    if constexpr (std::is_constructible_v<T, World&>) {
        made = std::make_shared<T>(*this);
    } else {
        made = std::make_shared<T>();
    }
    m_services.push_back({key, made});
    return made;
}

template <class T>
T* World::FindService() const {
    const void* key = &detail::kServiceKey<T>;
    for (const ServiceSlot& slot : m_services) {
        if (slot.key == key) return static_cast<T*>(slot.service.get());
    }
    return nullptr;
}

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
