/*
 * Maps a method name to its binders and resolves a name against a component: binders are tried in
 * registration order, and the first non-empty call wins.
 */
#include "engine/ui/ui_actions.h"

namespace engine {

std::map<std::string, std::vector<UiActions::Binder>>& UiActions::Entries() {
    static std::map<std::string, std::vector<Binder>> entries;
    return entries;
}

std::function<void()> UiActions::Bind(Component& target, const std::string& name) {
    auto it = Entries().find(name);
    if (it == Entries().end()) return nullptr;
    for (const Binder& binder : it->second) {
        if (auto call = binder(target)) return call;
    }
    return nullptr;
}

}  // namespace engine
