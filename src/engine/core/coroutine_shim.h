/*
 * Supplies the names the compiler looks up when it translates a coroutine: the traits find the
 * promise type, the handle wraps a raw frame pointer, and the two awaiters choose between pausing
 * and running on. A handle does not own its frame: copies share it, and no destructor frees it, so
 * the code holding the handle must arrange for destruction.
 */
#pragma once
// The C++20 coroutine vocabulary for standard libraries that ship the compiler support but
// not yet the <coroutine> header (libc++ 13 in the browser toolchain). Built on clang's
// coroutine builtins, in namespace std because that is where the compiler looks for it.
// Only included when <coroutine> itself is missing.
#include <cstddef>
#include <functional>
#include <type_traits>

namespace std {

// Left empty so that a result type without a promise_type simply lacks the member, which templates
// can test for without a hard error.
template <class Result, class = void>
struct __snowroll_coroutine_traits_base {};
template <class Result>
struct __snowroll_coroutine_traits_base<Result, void_t<typename Result::promise_type>> {
    using promise_type = typename Result::promise_type;
};

template <class Result, class... Args>
struct coroutine_traits : __snowroll_coroutine_traits_base<Result> {};

template <class Promise = void>
struct coroutine_handle;

template <>
struct coroutine_handle<void> {
    constexpr coroutine_handle() noexcept = default;
    constexpr coroutine_handle(nullptr_t) noexcept {}
    static constexpr coroutine_handle from_address(void* address) noexcept {
        coroutine_handle handle;
        handle.m_frame = address;
        return handle;
    }
    constexpr void* address() const noexcept { return m_frame; }
    constexpr explicit operator bool() const noexcept { return m_frame != nullptr; }
    // Needs a non-null handle to a suspended coroutine, as do resume and destroy.
    bool done() const { return __builtin_coro_done(m_frame); }
    void operator()() const { resume(); }
    void resume() const { __builtin_coro_resume(m_frame); }
    // The pointer is not cleared, so this handle and its copies still test true afterwards but
    // must not be used.
    void destroy() const { __builtin_coro_destroy(m_frame); }

protected:
    void* m_frame = nullptr;
};

template <class Promise>
struct coroutine_handle : coroutine_handle<> {
    constexpr coroutine_handle() noexcept = default;
    constexpr coroutine_handle(nullptr_t) noexcept {}
    // Nothing checks the address: it must belong to a frame whose promise really is a Promise, or
    // promise() returns a wrong reference.
    static constexpr coroutine_handle from_address(void* address) noexcept {
        coroutine_handle handle;
        handle.m_frame = address;
        return handle;
    }
    static coroutine_handle from_promise(Promise& promise) {
        coroutine_handle handle;
        // The promise lies at an alignment-dependent offset inside the frame; true converts from
        // promise to frame, and false in promise() converts back.
        handle.m_frame = __builtin_coro_promise(addressof(promise), alignof(Promise), true);
        return handle;
    }
    Promise& promise() const {
        return *static_cast<Promise*>(__builtin_coro_promise(m_frame, alignof(Promise), false));
    }
};

inline bool operator==(coroutine_handle<> a, coroutine_handle<> b) noexcept {
    return a.address() == b.address();
}

struct suspend_always {
    // False means not ready, so the coroutine suspends at this point.
    constexpr bool await_ready() const noexcept { return false; }
    constexpr void await_suspend(coroutine_handle<>) const noexcept {}
    constexpr void await_resume() const noexcept {}
};

struct suspend_never {
    // True skips the suspension, and await_suspend is not called.
    constexpr bool await_ready() const noexcept { return true; }
    constexpr void await_suspend(coroutine_handle<>) const noexcept {}
    constexpr void await_resume() const noexcept {}
};

}  // namespace std
