/*
 * Maps type names to factories and field descriptions, then uses them to build components and fill
 * them from JSON. Create stamps the registered name on the new object and ReadFields finds the
 * entry again by that name, so the name must be set before fields are read.
 */
#include "engine/data/component_registry.h"

namespace engine {

std::map<std::string, ComponentRegistry::Entry>& ComponentRegistry::Entries() {
    static std::map<std::string, Entry> entries;
    return entries;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(const std::string& name) {
    auto it = Entries().find(name);
    return it == Entries().end() ? nullptr : &it->second;
}

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& name) {
    const Entry* entry = Find(name);
    if (!entry) return nullptr;
    auto component = entry->make();
    SetTypeName(*component, name);
    return component;
}

void ComponentRegistry::ReadFields(Component& component, const nlohmann::json& fields, ReadContext& ctx) {
    const Entry* entry = Find(component.TypeName());
    // The loop below dereferences entry, so this depends on Fail not returning.
    if (!entry) ctx.Fail("component type \"" + component.TypeName() + "\" is not registered");
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.key() == "type") continue;
        ctx.field = component.TypeName() + "." + it.key();
        if (it.key() == "enabled") {
            bool enabled = true;
            FieldTraits<bool>::Read(it.value(), enabled, ctx);
            component.SetEnabled(enabled);
            continue;
        }
        const FieldInfo* info = entry->description->Find(it.key());
        if (!info) ctx.Fail("unknown field");
        info->read(&component, it.value(), ctx);
    }
    // Runs after the whole loop, so a check sees every given field whatever their order in the
    // JSON.
    entry->description->RunChecks(&component, ctx, component.TypeName());
}

}  // namespace engine
