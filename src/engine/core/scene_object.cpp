/*
 * Maintains the parent and child links of the scene tree and tells the world when a change affects
 * roots, activity or components. A link is stored on both sides as raw pointers, and the world
 * lists the roots, so SetParent has to bring all three into line.
 */
#include "engine/core/scene_object.h"

#include <algorithm>
#include <cassert>

#include "engine/core/world.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string name)
    : m_world(world), m_name(std::move(name)), m_transform(*this) {}

SceneObject::~SceneObject() = default;

bool SceneObject::IsActiveInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->m_parent) {
        if (!o->m_active) return false;
    }
    return true;
}

void SceneObject::SetActive(bool active) {
    if (m_active == active) return;
    m_active = active;
    // The flag must already hold its new value, because the world recomputes activity from it.
    m_world.ActivationChanged(*this);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
    if (parent == m_parent) return;
    for (const SceneObject* p = parent; p; p = p->m_parent) {
        assert(p != this && "SetParent would make an object its own ancestor");
        if (p == this) return;
    }
    // Read before relinking: these getters go through m_parent, which changes below.
    const glm::vec3 position = m_transform.Position();
    const glm::quat rotation = m_transform.Rotation();
    const glm::vec3 scale = m_transform.LossyScale();
    const bool wasActive = IsActiveInHierarchy();

    SceneObject* oldParent = m_parent;
    if (oldParent) {
        auto& siblings = oldParent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    m_parent = parent;
    if (parent) parent->m_children.push_back(this);
    // ReparentRoot compares the old parent with the new m_parent, so the link must be changed
    // first.
    m_world.ReparentRoot(*this, oldParent);

    if (keepWorld) {
        m_transform.SetPosition(position);
        m_transform.SetRotation(rotation);
        const glm::vec3 parentScale = parent ? parent->m_transform.LossyScale() : glm::vec3(1.0f);
        // World scale 2 under a parent of scale 4 gives local 0.5. The floor avoids dividing by a
        // zero parent scale.
        m_transform.SetLocalScale(scale / glm::max(parentScale, glm::vec3(1e-6f)));
    }
    if (wasActive != IsActiveInHierarchy()) m_world.ActivationChanged(*this);
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (SceneObject* child : m_children) {
        if (child->m_name == name) return child;
    }
    return nullptr;
}

SceneObject* SceneObject::FindDescendant(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty() && current) {
        const auto slash = path.find('/');
        // With no slash left, substr takes the whole rest. An empty path returns this object
        // itself.
        const std::string_view head = path.substr(0, slash);
        current = current->FindChild(head);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(current);
}

std::string SceneObject::Path() const {
    return m_parent ? m_parent->Path() + "/" + m_name : "/" + m_name;
}

Component& SceneObject::Attach(std::unique_ptr<Component> component) {
    Component& ref = *component;
    // The owner must be set first, since OnComponentAdded may run the component's hooks at once.
    ref.m_object = this;
    m_components.push_back(std::move(component));
    m_world.OnComponentAdded(ref);
    return ref;
}

}  // namespace engine
