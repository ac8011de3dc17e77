/*
 * Runs a world of scene objects: it owns them, drives the frame, runs component hooks and resumes
 * routines. A frame runs physics steps, pointer input, pending starts, frame hooks, routines,
 * tweens, after-frame hooks and rendering, then sweeps what was destroyed. Component hooks go
 * through Dispatch, which records where an exception arose or, during closing, logs it and carries
 * on. Because hooks may create, destroy or stop things in the middle of a walk, the walks use
 * copies or indexes, and destruction is split into marking, sweeping and compacting.
 */
#include "engine/core/world.h"

#include <cxxabi.h>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <typeinfo>

#include "engine/core/hook_error.h"

namespace engine {
namespace {

World* g_current = nullptr;
constexpr int kMaxPhysicsStepsPerFrame = 8;
constexpr double kClockEpsilon = 1e-6;  // float frame deltas must not cost a whole frame of waiting
constexpr int kMaxClosePasses = 16;     // hooks that keep creating objects while the world closes

// The registry name, or the C++ name of a type made only in code.
std::string TypeNameOf(const Component& component) {
    if (!component.TypeName().empty()) return component.TypeName();
    const char* raw = typeid(component).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. On failure
    // the raw name is used.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(raw, nullptr, nullptr, &status),
                                                          &std::free);
    return status == 0 && demangled ? demangled.get() : raw;
}

// Puts a value back when a scope is left, by an exception too.
template <class T>
class Restore {
public:
    // The old value is saved in the initializer list, before the body overwrites it. Nested uses
    // with target + 1 therefore work as a depth counter that unwinds correctly.
    Restore(T& target, T value) : m_target(target), m_saved(target) { target = value; }
    ~Restore() { m_target = m_saved; }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    T& m_target;
    T m_saved;
};

}  // namespace

// Worlds stack: the newest becomes current, and its destructor brings back the one before it.
World::World() : m_previous(g_current) {
    g_current = this;
}

World::~World() {
    // Closing comes before the switch back, so teardown hooks do not find the previous world in
    // this one's place.
    Close();
    if (g_current == this) g_current = m_previous;
}

std::size_t World::Close() {
    // A repeated call, or one made by a hook during closing, does nothing and returns 0. The first
    // call returns the number of hook faults it logged.
    if (m_closed || m_closing) return 0;
    m_closing = true;
    // A frame that a fault cut short may have left objects marked but never swept, so every
    // root goes on the list again, marked or not.
    for (int pass = 0; pass < kMaxClosePasses && !m_roots.empty(); ++pass) {
        for (SceneObject* root : std::vector<SceneObject*>(m_roots)) {
            if (root->m_swept) continue;
            ForEachInHierarchy(*root, [](SceneObject& o) { o.m_destroyPending = true; });
            m_destroyedObjects.push_back(root);
        }
        Sweep();
        Compact();  // roots a cut-short sweep finished but never freed
    }
    if (!m_roots.empty())
        std::cerr << "snowroll: the world closed with " << m_roots.size()
                  << " objects still being created by their hooks\n";
    // Frees the coroutine frames that sweeping has not already destroyed; stopped slots hold a
    // null handle.
    for (auto& slot : m_routines) {
        if (slot.handle) slot.handle.destroy();
    }
    m_routines.clear();
    m_closing = false;
    m_closed = true;
    return m_closeFaults;
}

template <class F>
void World::Dispatch(Component& component, const char* hook, F&& call) {
    // A throwing hook must not cut the teardown short, so its exception is logged and counted here
    // instead of passed on.
    if (m_closing) {
        try {
            call();
        } catch (...) {
            ++m_closeFaults;
            std::cerr << "snowroll: while closing the world: "
                      << HookError(component.Object().Path(), TypeNameOf(component), hook,
                                   std::current_exception())
                             .what()
                      << "\n";
        }
        return;
    }
    try {
        call();
    } catch (...) {
        // The exception goes on as it is, so game code around a nested hook (a level build
        // catching DataError) still catches it; the innermost hook it left is noted for NameFault.
        std::exception_ptr error = std::current_exception();
        // The same exception passes through one Dispatch per nested hook. If OnCreated throws
        // inside OnFrame, the inner call records OnCreated, and the outer one sees an equal
        // pointer and leaves the record alone.
        if (!m_fault || m_fault->error != error)
            m_fault = FaultSite{std::move(error), component.Object().Path(), TypeNameOf(component), hook};
        throw;
    }
}

void World::CallHook(Component& component, const char* hook, const std::function<void()>& call) {
    Dispatch(component, hook, call);
}

std::exception_ptr World::NameFault(const std::exception_ptr& error) const {
    // Errors that no Dispatch recorded stay unchanged, such as one thrown directly by a stage
    // hook, which RunStage calls without Dispatch.
    if (!error || !m_fault || m_fault->error != error) return error;
    return std::make_exception_ptr(
        HookError(m_fault->objectPath, m_fault->componentType, m_fault->hook, error));
}

// Wraps the entry points called from outside the hooks. Inside, exceptions keep their own type so
// game code can catch them; a recorded one becomes a HookError naming object, component and hook
// only on its way out.
template <class F>
void World::NamedAtTheBoundary(F&& run) {
    m_fault.reset();  // what game code caught and handled earlier is no longer in flight
    try {
        run();
    } catch (...) {
        const std::exception_ptr named = NameFault(std::current_exception());
        m_fault.reset();
        std::rethrow_exception(named);
    }
}

World* World::Current() {
    return g_current;
}

// Links the object directly instead of through SetParent: it has no pose to keep and no components
// to notify yet. The reference stays valid when m_objects grows, because the object itself lives
// on the heap.
SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& ref = *object;
    m_objects.push_back(std::move(object));
    if (parent) {
        ref.m_parent = parent;
        parent->m_children.push_back(&ref);
    } else {
        m_roots.push_back(&ref);
    }
    return ref;
}

template <class F>
void World::ForEachInHierarchy(SceneObject& object, F&& f) {
    f(object);
    // Copied because f may run hooks that add, move or detach children. Children added to this
    // object meanwhile are not visited.
    const std::vector<SceneObject*> children = object.m_children;
    for (SceneObject* child : children) ForEachInHierarchy(*child, f);
}

// ---- Lifecycle ----

void World::BeginBatch() {
    ++m_batchDepth;
}

void World::OnComponentAdded(Component& component) {
    m_components.push_back(&component);
    ListPerFrame(component);
    if (m_batchDepth > 0) return;  // FinishBatch runs the hooks for the whole batch
    RefreshComponentState(component);
}

// Ends a batch in two passes: OnCreated runs across the batch first, then the components are
// enabled. An OnEnabled hook run by the second pass can thus find the batch's other active
// components already created.
void World::FinishBatch(const std::vector<SceneObject*>& roots) {
    assert(m_batchDepth > 0 && "FinishBatch without BeginBatch");
    --m_batchDepth;
    // The list is gathered before hooks run, since they may change the hierarchy or the component
    // lists.
    std::vector<Component*> batch;
    for (SceneObject* root : roots) {
        ForEachInHierarchy(*root, [&](SceneObject& o) {
            for (auto& c : o.m_components) batch.push_back(c.get());
        });
    }
    for (Component* c : batch) {
        if (c->m_created || c->m_destroyPending || !c->m_object->IsActiveInHierarchy()) continue;
        // Set before the call, so a refresh triggered from inside OnCreated does not run the hook
        // again.
        c->m_created = true;
        Dispatch(*c, "OnCreated", [c] { c->OnCreated(); });
    }
    for (Component* c : batch) RefreshComponentState(*c);
}

// Drops a half-built batch without running hooks. Marking its objects swept and its components
// released is what makes Compact free them.
void World::DiscardBatch(const std::vector<SceneObject*>& roots) {
    assert(m_batchDepth > 0 && "DiscardBatch without BeginBatch");
    --m_batchDepth;
    for (SceneObject* root : roots) {
        ForEachInHierarchy(*root, [&](SceneObject& o) {
            o.m_swept = true;
            for (auto& c : o.m_components) c->m_released = true;
        });
        // A surviving parent would otherwise keep a pointer to the freed root.
        if (root->m_parent) {
            auto& siblings = root->m_parent->m_children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), root), siblings.end());
        }
    }
    Compact();
}

// Brings a component's hooks in line with its present state: OnCreated if still due, then
// OnEnabled or OnDisabled if the state changed. With nothing changed it does nothing, so it can be
// called repeatedly.
void World::RefreshComponentState(Component& c) {
    if (c.m_released) return;
    // During a batch, components not yet created wait for FinishBatch, while those created earlier
    // still react.
    if (m_batchDepth > 0 && !c.m_created) return;
    bool should = c.IsActiveAndEnabled();
    if (should && !c.m_created) {
        c.m_created = true;
        Dispatch(c, "OnCreated", [&c] { c.OnCreated(); });
        // Asked again because OnCreated may have disabled the component, in which case OnEnabled
        // must not follow.
        should = c.IsActiveAndEnabled();
    }
    if (should && !c.m_enabledState) {
        c.m_enabledState = true;
        // The first enabling queues OnStarted. The queued flag prevents a second entry when the
        // component is switched off and on before the queue is run.
        if (!c.m_started && !c.m_startQueued) {
            c.m_startQueued = true;
            m_startQueue.push_back(&c);
        }
        Dispatch(c, "OnEnabled", [&c] { c.OnEnabled(); });
    } else if (!should && c.m_enabledState) {
        c.m_enabledState = false;
        Dispatch(c, "OnDisabled", [&c] { c.OnDisabled(); });
    }
}

void World::ActivationChanged(SceneObject& object) {
    const bool active = object.IsActiveInHierarchy();
    ForEachInHierarchy(object, [&](SceneObject& o) {
        const std::vector<Component*> components = ComponentsOf(o);
        for (Component* c : components) {
            // Deactivation ends routines for good; reactivating the object does not bring them
            // back.
            if (!active) StopRoutinesOf(*c);
            RefreshComponentState(*c);
        }
    });
}

// Gives callers a snapshot of raw pointers to walk, as a hook that adds a component may reallocate
// the object's own list.
std::vector<Component*> World::ComponentsOf(const SceneObject& object) {
    std::vector<Component*> out;
    out.reserve(object.m_components.size());
    for (auto& c : object.m_components) out.push_back(c.get());
    return out;
}

void World::ReparentRoot(SceneObject& object, SceneObject* oldParent) {
    // A root that gained a parent leaves the root list, and a child that lost its parent joins it.
    // A move between two parents needs no change.
    if (!oldParent && object.m_parent) {
        m_roots.erase(std::remove(m_roots.begin(), m_roots.end(), &object), m_roots.end());
    } else if (oldParent && !object.m_parent) {
        m_roots.push_back(&object);
    }
}

// ---- Destruction ----

void World::Destroy(SceneObject& object) {
    // Marks the whole subtree at once so lookups skip it, while hooks and freeing wait for Sweep.
    // A repeated call, or one for a child of an already destroyed object, is ignored.
    if (object.m_destroyPending) return;
    ForEachInHierarchy(object, [](SceneObject& o) { o.m_destroyPending = true; });
    m_destroyedObjects.push_back(&object);
}

void World::Destroy(Component& component) {
    if (component.m_destroyPending) return;
    component.m_destroyPending = true;
    m_destroyedComponents.push_back(&component);
}

void World::DisableForSweep(Component& c) {
    // Stopped even when the component is disabled, since its routines may still be running then.
    StopRoutinesOf(c);
    if (!c.m_enabledState) return;
    c.m_enabledState = false;
    Dispatch(c, "OnDisabled", [&c] { c.OnDisabled(); });
}

void World::DestroyForSweep(Component& c) {
    if (c.m_released) return;
    c.m_released = true;  // first: a hook that throws must not run twice
    // A component that was never active had no OnCreated, so it gets no OnDestroyed either.
    if (c.m_created) Dispatch(c, "OnDestroyed", [&c] { c.OnDestroyed(); });
}

void World::Sweep() {
    // Hooks may destroy more; repeat until nothing is pending. A fault in a hook leaves what
    // is unswept marked, and Close picks it up again.
    for (int pass = 0; pass < 16 && (!m_destroyedObjects.empty() || !m_destroyedComponents.empty()); ++pass) {
        // Swapping the list out lets hooks queue further destruction into an empty one, which the
        // next pass takes up. What remains after 16 passes stays queued for a later Sweep.
        auto components = std::exchange(m_destroyedComponents, {});
        for (Component* c : components) {
            if (c->m_released) continue;
            DisableForSweep(*c);
            DestroyForSweep(*c);
        }
        auto objects = std::exchange(m_destroyedObjects, {});
        for (SceneObject* root : objects) {
            // A child destroyed before its parent is listed separately and also reached through
            // the parent, so it may already be done.
            if (root->m_swept) continue;
            // Two walks, so the subtree is disabled before the first OnDestroyed runs and that
            // hook does not meet siblings still enabled.
            ForEachInHierarchy(*root, [&](SceneObject& o) {
                for (Component* c : ComponentsOf(o)) DisableForSweep(*c);
            });
            ForEachInHierarchy(*root, [&](SceneObject& o) {
                for (Component* c : ComponentsOf(o)) DestroyForSweep(*c);
            });
            // Marked only once every hook of the subtree ran, so a fault never frees half of it.
            ForEachInHierarchy(*root, [](SceneObject& o) { o.m_swept = true; });
            // Detaches the root before Compact frees it. Links inside the subtree can stay,
            // because the subtree is freed as a whole.
            if (root->m_parent) {
                auto& siblings = root->m_parent->m_children;
                siblings.erase(std::remove(siblings.begin(), siblings.end(), root), siblings.end());
                root->m_parent = nullptr;
            }
        }
        Compact();
    }
}

void World::Compact() {
    // The lists of raw pointers must be cleaned before the owning ones below: their predicates
    // read m_released and m_swept through pointers that would dangle once components and objects
    // are freed.
    CompactPerFrame();
    auto released = [](Component* c) { return c->m_released; };
    m_components.erase(std::remove_if(m_components.begin(), m_components.end(), released),
                       m_components.end());
    m_startQueue.erase(std::remove_if(m_startQueue.begin(), m_startQueue.end(), released),
                       m_startQueue.end());
    m_roots.erase(std::remove_if(m_roots.begin(), m_roots.end(), [](SceneObject* o) { return o->m_swept; }),
                  m_roots.end());
    // Components removed one by one leave their object's list here.
    for (auto& o : m_objects) {
        if (o->m_swept) continue;
        auto& list = o->m_components;
        list.erase(std::remove_if(list.begin(), list.end(), [](const auto& c) { return c->m_released; }),
                   list.end());
    }
    m_objects.erase(
        std::remove_if(m_objects.begin(), m_objects.end(), [](const auto& o) { return o->m_swept; }),
        m_objects.end());
}

// ---- Queries ----

SceneObject* World::FindObject(std::string_view name) const {
    for (const auto& o : m_objects) {
        // The list is in creation order, so among objects with the same name the oldest active one
        // is found.
        if (o->m_name == name && !o->m_destroyPending && o->IsActiveInHierarchy()) return o.get();
    }
    return nullptr;
}

// ---- Frame loop ----

void World::InsertByPriority(std::vector<StageEntry>& hooks, StageEntry entry) {
    // Lower priorities run first and equal ones in order of insertion: adding 5 to 0, 5, 5, 10
    // puts it just before the 10.
    const auto after =
        std::upper_bound(hooks.begin(), hooks.end(), entry.priority,
                         [](int priority, const StageEntry& e) { return priority < e.priority; });
    hooks.insert(after, std::move(entry));
}

void World::AddStageHook(FrameStage stage, StageHook hook, int priority) {
    Stage& s = m_stages[static_cast<int>(stage)];
    // Inserting into the list being walked would move hooks under the walk.
    if (s.running > 0) {
        s.pending.push_back({priority, std::move(hook)});
        return;
    }
    InsertByPriority(s.hooks, {priority, std::move(hook)});
}

void World::RunStage(FrameStage stage) {
    Stage& s = m_stages[static_cast<int>(stage)];
    {
        // A depth count, not a flag, because a hook may run the same stage again and the outer
        // walk is then still going.
        const Restore<int> running(s.running, s.running + 1);
        for (StageEntry& entry : s.hooks) entry.hook(*this);
    }
    // Only the outermost run merges the waiting hooks. If a hook throws, they stay pending until a
    // later run completes.
    if (s.running > 0 || s.pending.empty()) return;
    for (StageEntry& entry : std::exchange(s.pending, {})) InsertByPriority(s.hooks, std::move(entry));
}

// ---- Per-frame hooks ----

namespace {
constexpr std::uint8_t BitOf(int hook) {
    return static_cast<std::uint8_t>(1u << hook);
}
}  // namespace

void World::ListPerFrame(Component& component) {
    // Types already known to leave a hook empty are kept out of that hook's list. A mask of 2
    // skips hook number 1 and lists the component for the others.
    const auto known = m_emptyHooksByType.find(std::type_index(typeid(component)));
    const std::uint8_t empty = known == m_emptyHooksByType.end() ? 0 : known->second;
    component.m_emptyHooks = empty;
    for (int hook = 0; hook < static_cast<int>(PerFrameHook::Count); ++hook) {
        if (!(empty & BitOf(hook))) m_perFrame[hook].push_back(&component);
    }
}

template <class F>
void World::RunPerFrame(PerFrameHook hook, const char* name, F&& call) {
    std::vector<Component*>& list = m_perFrame[static_cast<int>(hook)];
    const std::uint8_t bit = BitOf(static_cast<int>(hook));
    {
        const Restore<int> walking(m_walkingPerFrame, m_walkingPerFrame + 1);
        // Components added by a hook wait for the next pass; they cannot have started yet.
        const std::size_t count = list.size();
        // Walks by index because a hook that adds a component may reallocate the list, which would
        // invalidate iterators.
        for (std::size_t i = 0; i < count && i < list.size(); ++i) {
            Component* c = list[i];
            // Checked at the moment of the call, so a component disabled or released by an earlier
            // hook in this pass is skipped.
            if (!c || !c->m_enabledState || !c->m_started || c->m_released) continue;
            Dispatch(*c, name, [&call, c] { call(*c); });
            if (!(c->m_emptyHooks & bit)) continue;
            // The empty default ran: no component of this type needs this hook.
            m_emptyHooksByType[std::type_index(typeid(*c))] |= bit;
            for (Component*& listed : list) {
                // Entries become null instead of being erased, so the indexes of this walk and of
                // enclosing ones stay right.
                if (listed && (listed->m_emptyHooks & bit || typeid(*listed) == typeid(*c))) {
                    listed->m_emptyHooks |= bit;
                    listed = nullptr;
                }
            }
            m_perFrameHoles = true;
        }
    }
    // Holes are closed once the outermost walk is over.
    if (m_walkingPerFrame == 0 && m_perFrameHoles) CompactPerFrame();
}

void World::CompactPerFrame() {
    const bool walking = m_walkingPerFrame > 0;
    for (auto& list : m_perFrame) {
        if (walking) {
            // The walk reads by index: released components only leave a hole.
            for (Component*& c : list) {
                if (c && c->m_released) c = nullptr;
            }
            continue;
        }
        std::erase_if(list, [](const Component* c) { return !c || c->m_released; });
    }
    // Compaction during a walk sets the flag, so the lists are cleaned when that walk ends.
    m_perFrameHoles = walking;
}

std::size_t World::CountListed(PerFrameHook hook) const {
    const auto& list = m_perFrame[static_cast<int>(hook)];
    return static_cast<std::size_t>(
        std::count_if(list.begin(), list.end(), [](const Component* c) { return c && !c->m_released; }));
}

void World::Frame(float realSeconds) {
    NamedAtTheBoundary([&] { RunFrame(realSeconds); });
}

void World::RunFrame(float realSeconds) {
    World* previous = g_current;
    g_current = this;
    // A fault leaves this world current: what reports it reads this world's clock.
    m_clock.BeginFrame(realSeconds);
    RunPhysicsSteps();
    RunStage(FrameStage::Pointer);
    // Runs before the frame hooks, because RunPerFrame skips components that have not started: one
    // enabled earlier in this frame can get OnStarted and OnFrame in the same frame.
    RunPendingStarts();
    RunPerFrame(PerFrameHook::Frame, "OnFrame", [](Component& c) { c.OnFrame(); });
    RunRoutines();
    RunStage(FrameStage::Tweens);
    RunPerFrame(PerFrameHook::AfterFrame, "OnAfterFrame", [](Component& c) { c.OnAfterFrame(); });
    RunStage(FrameStage::Render);
    // Comes last, so objects destroyed during the frame remain allocated through rendering.
    Sweep();
    g_current = previous ? previous : this;
}

void World::RunPhysicsSteps() {
    // Collects scaled time and spends it in fixed steps: a 0.05 s frame runs two steps of 0.02 and
    // carries 0.01 over. At scale 0 nothing is added.
    m_physicsAccumulator += m_clock.DeltaSeconds();
    int steps = 0;
    while (m_physicsAccumulator + kClockEpsilon >= Clock::kFixedStepSeconds) {
        // Eight steps may run. At scale 2 a 0.1 s frame owes ten, so the last 0.04 s is dropped.
        if (steps++ == kMaxPhysicsStepsPerFrame) {
            m_physicsAccumulator = 0.0;  // drop what a stalled frame owes rather than spiral
            break;
        }
        m_physicsAccumulator -= Clock::kFixedStepSeconds;
        // While the flag is set, DeltaSeconds returns the fixed step. The destructor clears it
        // even when a hook throws.
        struct StepFlag {
            Clock& clock;
            explicit StepFlag(Clock& c) : clock(c) { clock.SetInPhysicsStep(true); }
            ~StepFlag() { clock.SetInPhysicsStep(false); }
        } inStep(m_clock);
        RunPerFrame(PerFrameHook::PhysicsStep, "OnPhysicsStep", [](Component& c) { c.OnPhysicsStep(); });
        RunStage(FrameStage::PhysicsStep);
        m_clock.AdvancePhysics(Clock::kFixedStepSeconds);
    }
}

void World::RunPendingStarts() {
    for (int pass = 0; pass < 4 && !m_startQueue.empty(); ++pass) {
        // Hooks may enable further components, which land in the fresh queue for the next pass.
        // After four passes the rest wait for the next frame.
        auto queue = std::exchange(m_startQueue, {});
        for (Component* c : queue) {
            if (c->m_released) continue;
            // Cleared before the activity check, so a component that is disabled by now can be
            // queued again when it is next enabled.
            c->m_startQueued = false;
            if (c->m_started || !c->IsActiveAndEnabled()) continue;
            c->m_started = true;
            Dispatch(*c, "OnStarted", [c] { c->OnStarted(); });
        }
    }
}

// ---- Triggers and application notifications ----

namespace {
template <class F>
void ForEnabled(const std::vector<Component*>& components, F&& f) {
    for (Component* c : components) f(*c);
}
}  // namespace

void World::SendTriggerEntered(SceneObject& object, Collider& other) {
    ForEnabled(ComponentsOf(object), [&](Component& c) {
        // Tested right before each call, since an earlier component's hook may have disabled or
        // released this one.
        if (c.m_enabledState && !c.m_released)
            Dispatch(c, "OnTriggerEntered", [&c, &other] { c.OnTriggerEntered(other); });
    });
}

void World::SendTriggerStaying(SceneObject& object, Collider& other) {
    ForEnabled(ComponentsOf(object), [&](Component& c) {
        if (c.m_enabledState && !c.m_released)
            Dispatch(c, "OnTriggerStaying", [&c, &other] { c.OnTriggerStaying(other); });
    });
}

void World::SendTriggerExited(SceneObject& object, Collider& other) {
    ForEnabled(ComponentsOf(object), [&](Component& c) {
        if (c.m_enabledState && !c.m_released)
            Dispatch(c, "OnTriggerExited", [&c, &other] { c.OnTriggerExited(other); });
    });
}

void World::SendAppPaused(bool paused) {
    NamedAtTheBoundary([&] { SendAppPausedNow(paused); });
}

void World::SendAppQuitting() {
    NamedAtTheBoundary([&] { SendAppQuittingNow(); });
}

void World::SendAppPausedNow(bool paused) {
    // Copied because hooks may add components; those added meanwhile are not notified.
    const std::vector<Component*> all = m_components;
    for (Component* c : all) {
        if (c->m_enabledState && !c->m_released)
            Dispatch(*c, "OnAppPaused", [c, paused] { c->OnAppPaused(paused); });
    }
}

void World::SendAppQuittingNow() {
    const std::vector<Component*> all = m_components;
    for (Component* c : all) {
        // Asks for created rather than enabled, so disabled components hear about quitting too.
        if (c->m_created && !c->m_released) Dispatch(*c, "OnAppQuitting", [c] { c->OnAppQuitting(); });
    }
}

// ---- Routines ----

RoutineId World::StartRoutine(Component& owner, Routine routine) {
    if (!routine.Valid()) return 0;
    if (!owner.m_object->IsActiveInHierarchy() || owner.m_released) {
        std::cerr << "snowroll: routine not started: " << owner.m_object->Path() << " is inactive\n";
        return 0;
    }
    const RoutineId id = ++m_nextRoutine;
    Routine::Handle handle = routine.Release();
    // The slot must exist before the first resume, which looks it up by id. The routine then runs
    // up to its first wait inside this call.
    m_routines.push_back({id, &owner, handle});
    ResumeSlot(id, handle);
    return id;
}

// Resumes the innermost awaited routine of a slot, whose own handle is the outermost one. The slot
// is looked up by id again after running, because the routine may start others and reallocate
// m_routines.
void World::ResumeSlot(RoutineId id, Routine::Handle leaf) {
    auto slotOf = [this, id] {
        return std::find_if(m_routines.begin(), m_routines.end(),
                            [id](const RoutineSlot& s) { return s.id == id; });
    };
    Component& owner = *slotOf()->owner;
    bool ended = false;
    try {
        const Restore<RoutineId> running(m_runningRoutine, id);
        Dispatch(owner, "routine", [&] { ended = DriveRoutine(leaf); });
    } catch (...) {
        // A routine that threw has finished: it must never be resumed again.
        if (auto it = slotOf(); it != m_routines.end() && it->handle) {
            // Destroying the outermost frame also frees nested routines, since a parent's frame
            // holds the Routine objects it awaits.
            it->handle.destroy();
            it->handle = {};
        }
        throw;
    }
    auto it = slotOf();
    if (it == m_routines.end()) return;
    if (ended || it->stopRequested) {
        it->handle.destroy();
        it->handle = {};
    }
}

// Follows a chain of nested routines in a loop. If A awaits B and B waits for the next frame, A
// runs, then B, and the result is false. When B later ends, A goes on in the same call, and true
// means that the outermost routine is done.
bool World::DriveRoutine(Routine::Handle h) {
    for (;;) {
        h.resume();
        auto& promise = h.promise();
        // A child's error is rethrown here, not inside the awaiting parent, so it ends the whole
        // chain.
        if (promise.error) std::rethrow_exception(std::exchange(promise.error, nullptr));
        if (h.done()) {
            if (!promise.parent) return true;
            auto parent = Routine::Handle::from_address(promise.parent.address());
            parent.promise().wait = {};
            parent.promise().child = {};
            h = parent;
            continue;
        }
        if (promise.wait.kind == RoutineWait::Kind::Child) {
            h = promise.child;
            continue;
        }
        if (promise.wait.kind == RoutineWait::Kind::NextFrame) {
            // Stores the frame of suspension: a wait begun in frame 7 ends in frame 8, as
            // IsWaitOver asks for a strictly greater count.
            promise.wait.until = static_cast<double>(m_clock.FrameCount());
        }
        return false;
    }
}

bool World::IsWaitOver(const RoutineWait& wait) const {
    switch (wait.kind) {
        case RoutineWait::Kind::GameSeconds:
            return m_clock.GameSeconds() + kClockEpsilon >= wait.until;
        case RoutineWait::Kind::RealSeconds:
            return m_clock.RealSeconds() + kClockEpsilon >= wait.until;
        case RoutineWait::Kind::NextFrame:
            return static_cast<double>(m_clock.FrameCount()) > wait.until;
        case RoutineWait::Kind::None:
            return true;
        case RoutineWait::Kind::Child:
            // A parent is resumed by DriveRoutine when its child ends, not by polling.
            return false;
    }
    return false;
}

void World::RunRoutines() {
    const std::size_t count = m_routines.size();
    for (std::size_t i = 0; i < count && i < m_routines.size(); ++i) {
        // Copied because resuming may reallocate m_routines. Routines started during this loop lie
        // beyond count; they have already run to their first wait.
        const RoutineSlot slot = m_routines[i];
        if (!slot.handle || slot.stopRequested) continue;
        // An inactive object holds its routines back, while a component that is merely disabled
        // lets them go on.
        if (!slot.owner->IsActiveAndEnabled() && !slot.owner->m_object->IsActiveInHierarchy()) continue;
        Routine::Handle leaf = slot.handle;
        // The wait that counts is the innermost one; the parents above it are all waiting for
        // their child.
        while (leaf.promise().wait.kind == RoutineWait::Kind::Child && leaf.promise().child) {
            leaf = leaf.promise().child;
        }
        if (!IsWaitOver(leaf.promise().wait)) continue;
        ResumeSlot(slot.id, leaf);
    }
    // Finished and stopped slots were just given a null handle, so indexes held during the loop;
    // they are removed here.
    m_routines.erase(
        std::remove_if(m_routines.begin(), m_routines.end(), [](const RoutineSlot& s) { return !s.handle; }),
        m_routines.end());
}

void World::StopRoutine(RoutineId id) {
    for (auto& slot : m_routines) {
        if (slot.id != id || !slot.handle) continue;
        if (id == m_runningRoutine) {
            slot.stopRequested = true;  // it is inside resume(): free it once it suspends
            return;
        }
        slot.handle.destroy();
        slot.handle = {};
    }
}

void World::StopRoutinesOf(const Component& owner) {
    // StopRoutine leaves the slots in place, so this walk over m_routines stays valid.
    for (auto& slot : m_routines) {
        if (slot.owner == &owner && slot.handle) StopRoutine(slot.id);
    }
}

}  // namespace engine
