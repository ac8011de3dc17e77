#pragma once
// A multicast notification list. Callbacks run in the order they were added; a raise
// calls the snapshot taken at its start, so listeners added or removed meanwhile take
// effect from the next raise. A callback is identified by target + member function or
// by the handle that adding a closure returns; removal takes the most recent match.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Handle = std::uint64_t;

    // Adds a closure; keep the handle to remove it again.
    Handle Add(std::function<void(Args...)> callback) {
        Entry entry;
        entry.handle = ++m_nextHandle;
        entry.callback = std::move(callback);
        m_entries.push_back(std::move(entry));
        return m_nextHandle;
    }

    // Adds target->method; adding the same pair twice calls it twice.
    template <class C>
    void Add(C* target, void (C::*method)(Args...)) {
        Entry entry;
        entry.handle = ++m_nextHandle;
        entry.target = target;
        entry.method = MethodKey(method);
        entry.callback = [target, method](Args... args) { (target->*method)(args...); };
        m_entries.push_back(std::move(entry));
    }

    // Removes the most recent registration of target->method; false when there was none.
    template <class C>
    bool Remove(C* target, void (C::*method)(Args...)) {
        const auto key = MethodKey(method);
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
            if (it->target == target && it->method == key) {
                m_entries.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }

    bool Remove(Handle handle) {  // removes a closure added with Add(callback)
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->handle == handle) {
                m_entries.erase(it);
                return true;
            }
        }
        return false;
    }

    // Calls every callback registered when the raise starts.
    void Raise(Args... args) {
        if (m_entries.empty()) return;
        std::vector<std::function<void(Args...)>> snapshot;
        snapshot.reserve(m_entries.size());
        for (const Entry& entry : m_entries) snapshot.push_back(entry.callback);
        for (auto& callback : snapshot) callback(args...);
    }

    bool HasListeners() const { return !m_entries.empty(); }
    std::size_t ListenerCount() const { return m_entries.size(); }
    void Clear() { m_entries.clear(); }

private:
    using Key = std::array<unsigned char, 16>;
    template <class M>
    static Key MethodKey(M method) {
        static_assert(sizeof(M) <= sizeof(Key), "member function pointer too large");
        Key key{};
        std::memcpy(key.data(), &method, sizeof(M));
        return key;
    }
    struct Entry {
        Handle handle = 0;
        const void* target = nullptr;
        Key method{};
        std::function<void(Args...)> callback;
    };
    std::vector<Entry> m_entries;
    Handle m_nextHandle = 0;
};

}  // namespace engine
