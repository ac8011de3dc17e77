#pragma once
// A non-owning handle to an object or component of the world. It reads as absent
// (false, nullptr) once its target has been destroyed, so holders never dangle.
#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/lifetime.h"

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_ptr(target) {
        if (target) m_alive = static_cast<const Lifetime*>(target)->AliveFlag();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : m_ptr(other.Raw()), m_alive(other.Flag()) {}

    T* Get() const { return (m_alive && *m_alive) ? m_ptr : nullptr; }  // nullptr once destroyed
    T* operator->() const {
        assert(Get() && "Ref used after its target was destroyed");
        return m_ptr;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return Get() == other.Get();
    }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    // For conversions and hashing; use Get() for access.
    T* Raw() const { return m_ptr; }
    const std::shared_ptr<bool>& Flag() const { return m_alive; }

private:
    T* m_ptr = nullptr;
    std::shared_ptr<bool> m_alive;
};

// Casts a handle down the class hierarchy; absent when the target is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
    return Ref<U>(dynamic_cast<U*>(ref.Get()));
}

}  // namespace engine
