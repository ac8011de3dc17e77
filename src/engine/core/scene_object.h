#pragma once
// A node of the scene: name, tag, physics layer, active flag, a transform in the
// parent/child hierarchy, and the components that give it behaviour. The world owns
// every object; other code holds Ref<SceneObject> handles.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/lifetime.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {

class Component;
class World;

class SceneObject : public Lifetime {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject() override;

    World& GetWorld() const { return m_world; }
    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int Layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }

    bool IsActiveSelf() const { return m_active; }
    bool IsActiveInHierarchy() const;
    void SetActive(bool active);  // runs OnEnabled / OnDisabled down the hierarchy as needed
    bool IsDestroyPending() const { return m_destroyPending; }

    Transform& GetTransform() { return m_transform; }
    const Transform& GetTransform() const { return m_transform; }

    SceneObject* Parent() const { return m_parent; }
    const std::vector<SceneObject*>& Children() const { return m_children; }
    // Moves the object under `parent` (nullptr: a root). keepWorld keeps its world pose.
    void SetParent(SceneObject* parent, bool keepWorld = true);
    SceneObject* FindChild(std::string_view name) const;  // a direct child by name
    SceneObject* FindDescendant(std::string_view path) const;  // "A/B/C" below this object
    std::string Path() const;  // "/Root/Child" for error messages and logs

    // Adds a component created in code; it gets OnCreated (and OnEnabled) at once when active.
    template <class T, class... Args>
    T& Add(Args&&... args);
    Component& Attach(std::unique_ptr<Component> component);

    template <class T>
    T* Get() const;  // first component that is a T, or nullptr
    template <class T>
    std::vector<T*> GetAll() const;
    // This object first, then its descendants depth first in child order.
    template <class T>
    T* FindInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindAllInChildren(bool includeInactive = false) const;
    template <class T>
    T* FindInParents() const;  // this object or its nearest ancestor

    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

private:
    friend class World;
    friend class Component;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    World& m_world;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_active = true;
    bool m_destroyPending = false;
    bool m_swept = false;  // freed at the end of this sweep
    Transform m_transform;
    SceneObject* m_parent = nullptr;
    std::vector<SceneObject*> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
};

}  // namespace engine

#include "engine/core/component.h"

namespace engine {

template <class T, class... Args>
T& SceneObject::Add(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
}

template <class T>
T* SceneObject::Get() const {
    for (const auto& c : m_components) {
        if (c->IsDestroyPending()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetAll() const {
    std::vector<T*> out;
    for (const auto& c : m_components) {
        if (c->IsDestroyPending()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
void SceneObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !IsActiveInHierarchy()) return;
    for (const auto& c : m_components) {
        if (c->IsDestroyPending()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (SceneObject* child : m_children) {
        child->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* SceneObject::FindInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> SceneObject::FindAllInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* SceneObject::FindInParents() const {
    for (const SceneObject* o = this; o; o = o->m_parent) {
        if (T* t = o->Get<T>()) return t;
    }
    return nullptr;
}

}  // namespace engine
