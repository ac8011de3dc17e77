#pragma once
// Base of the components the renderer draws as lit geometry (MeshInstance, Terrain):
// a mesh, a replaceable material and a blob-shadow switch. Enabled renderables are
// listed in their world so the renderer finds them without walking the hierarchy.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

class Renderable : public Component {
public:
    ~Renderable() override;
    static const std::vector<Renderable*>& EnabledIn(const World& world);  // in the order enabled

    // The material drawn now, null when none was given (then drawn plain white and lit);
    // SetMaterial replaces it (e.g. with a per-object copy).
    const std::shared_ptr<Material>& GetMaterial() const { return m_material; }
    void SetMaterial(std::shared_ptr<Material> material) { m_material = std::move(material); }
    bool CastsShadow() const { return m_castShadow; }  // a soft round shadow under the object
    void SetCastsShadow(bool casts) { m_castShadow = casts; }

    // The mesh to draw, built on first use; null when there is nothing to draw.
    virtual std::shared_ptr<Mesh> GetMesh() = 0;
    // The mesh to draw where the object spans about `pixels` on screen; a renderable with
    // coarser forms of its mesh returns one for small sizes.
    virtual std::shared_ptr<Mesh> GetMeshForScreenSize(float /*pixels*/) { return GetMesh(); }

protected:
    void OnEnabled() override;
    void OnDisabled() override;

    std::shared_ptr<Material> m_material;
    bool m_castShadow = false;
};

}  // namespace engine
