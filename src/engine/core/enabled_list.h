#pragma once
// The enabled components of one type in one world, in the order they were enabled: a world
// service through which a layer finds what it draws or follows (renderables, particle systems,
// virtual cameras) without walking the hierarchy.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace engine {

template <class T>
class EnabledList {
public:
    // Lists `component` in its world (its OnEnabled calls it); returns how many were ever listed
    // there, itself included, so a larger number means enabled more recently.
    static std::uint64_t Add(T& component) {
        EnabledList& list = component.GetWorld().template Service<EnabledList>();
        list.m_items.push_back(&component);
        return ++list.m_added;
    }
    // Takes it off (its OnDisabled, and its destructor for one freed without OnDisabled).
    static void Remove(const T& component) {
        if (!component.HasObject()) return;
        if (auto* list = component.GetWorld().template FindService<EnabledList>())
            std::erase(list->m_items, &component);
    }
    // The enabled components of `world`, in the order they were enabled.
    static const std::vector<T*>& In(const World& world) {
        static const std::vector<T*> kNone;
        const auto* list = world.template FindService<EnabledList>();
        return list ? list->m_items : kNone;
    }

private:
    std::vector<T*> m_items;
    std::uint64_t m_added = 0;
};

}  // namespace engine
