#pragma once
// Routines: C++20 coroutines owned by a component and resumed by the world's frame
// loop. A routine waits with `co_await WaitSeconds(s)` (game time, frozen at time
// scale 0), `co_await WaitRealSeconds(s)` or `co_await NextFrame()`, and may
// `co_await` another Routine to run it to its end first.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include "engine/core/coroutine_shim.h"
#endif
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

using RoutineId = std::uint64_t;

// What a suspended routine is waiting for; read by the world's scheduler.
struct RoutineWait {
    enum class Kind { None, GameSeconds, RealSeconds, NextFrame, Child };
    Kind kind = Kind::None;
    double until = 0.0;  // clock value at which the wait ends
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::coroutine_handle<promise_type> child;  // a nested routine being awaited
        std::coroutine_handle<> parent;             // set when this routine is a child
        std::exception_ptr error;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(m_handle, {}); }  // the scheduler takes ownership
    bool Valid() const { return static_cast<bool>(m_handle); }

    // Awaiting a routine runs it as a child: the parent resumes when the child ends.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> parent) {
        parent.promise().wait = {RoutineWait::Kind::Child, 0.0};
        parent.promise().child = m_handle;
        m_handle.promise().parent = parent;
    }
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (m_handle) m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

// Awaitable waits. Their clocks are read from the current world when awaited.
struct WaitSeconds {
    explicit WaitSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    explicit WaitRealSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const { h.promise().wait = {RoutineWait::Kind::NextFrame, 0.0}; }
    void await_resume() const noexcept {}
};

}  // namespace engine
