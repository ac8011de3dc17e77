#pragma once
// The component methods that scene files may bind to a button's click by name
// ({"target": "@panel:StartPanel", "method": "PressSettingsButton"}). Game modules list
// them once at start-up, next to their component registrations.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class UiActions {
public:
    // Makes `method` of T callable by `name` on any component that is a T.
    template <class T>
    static void Register(const std::string& name, void (T::*method)()) {
        Entries()[name].push_back([method](Component& c) -> std::function<void()> {
            T* target = dynamic_cast<T*>(&c);
            if (!target) return nullptr;
            Ref<T> ref(target);
            return [ref, method]() {
                if (T* t = ref.Get()) (t->*method)();
            };
        });
    }

    // A call of `name` on `target` (safe after the target is destroyed: it does nothing),
    // or nullptr when no registration fits the component's type.
    static std::function<void()> Bind(Component& target, const std::string& name);
    static void Clear() { Entries().clear(); }

private:
    using Binder = std::function<std::function<void()>(Component&)>;
    static std::map<std::string, std::vector<Binder>>& Entries();
};

}  // namespace engine
