#pragma once
// The list of component types that data files may name. Each module registers its
// types explicitly (RegisterEngineComponents, RegisterGameComponents), so nothing
// depends on static initialisers that a static library would drop.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/data/type_description.h"

namespace engine {

class ComponentRegistry {
public:
    struct Entry {
        std::string name;
        std::function<std::unique_ptr<Component>()> make;
        const TypeDescription* description = nullptr;
    };

    template <class T>
    static void Register(const std::string& name) {
        static TypeDescription description;
        description = {};
        description.name = name;
        if constexpr (Described<T>) {
            Describer<T> d(description);
            T::Describe(d);
        }
        Entries()[name] = {name, [] { return std::unique_ptr<Component>(std::make_unique<T>()); }, &description};
    }

    static const Entry* Find(const std::string& name);
    static std::unique_ptr<Component> Create(const std::string& name);  // nullptr when unknown
    static void ReadFields(Component& component, const nlohmann::json& fields, ReadContext& ctx);

private:
    static std::map<std::string, Entry>& Entries();
    static void SetTypeName(Component& component, const std::string& name) { component.m_typeName = name; }
};

// Registers every engine component type (physics, rendering, UI, cameras, ...); defined by
// the app layer, which sees every layer.
void RegisterEngineComponents();

}  // namespace engine
