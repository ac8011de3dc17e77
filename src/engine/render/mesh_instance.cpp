#include "engine/render/mesh_instance.h"

#include <cstdio>
#include <map>

namespace engine {
namespace {

// Meshes of equal parameters are built once; weak so unused shapes are freed.
std::shared_ptr<Mesh> Shared(const std::string& key, const std::function<std::shared_ptr<Mesh>()>& make) {
    static std::map<std::string, std::weak_ptr<Mesh>> cache;
    if (auto found = cache[key].lock()) return found;
    auto mesh = make();
    cache[key] = mesh;
    return mesh;
}

}  // namespace

void MeshInstance::Describe(Describer<MeshInstance>& d) {
    d.Field("mesh", &MeshInstance::m_shape)
        .Field("size", &MeshInstance::m_size)
        .Field("radius", &MeshInstance::m_radius)
        .Field("height", &MeshInstance::m_height)
        .FieldWithin("subdivisions", &MeshInstance::m_subdivisions, 1, kMaxSubdivisions)
        .FieldWithin("segments", &MeshInstance::m_segments, 3, kMaxSegments)
        .Field("material", &MeshInstance::m_material)
        .Field("castShadow", &MeshInstance::m_castShadow);
}

MeshShape MeshInstance::ParseShape(const std::string& name, bool* ok) {
    static const std::map<std::string, MeshShape> names = {
        {"plane", MeshShape::Plane},   {"box", MeshShape::Box},         {"cube", MeshShape::Box},
        {"sphere", MeshShape::Sphere}, {"capsule", MeshShape::Capsule}, {"cylinder", MeshShape::Cylinder},
        {"cone", MeshShape::Cone}};
    auto it = names.find(name);
    *ok = it != names.end();
    return *ok ? it->second : MeshShape::Box;
}

void MeshInstance::SetShape(MeshShape shape) {
    m_shape.shape = shape;
    m_custom = false;
    m_mesh.reset();
}

void MeshInstance::SetSize(const glm::vec3& size) {
    m_size = size;
    if (!m_custom) m_mesh.reset();
}

void MeshInstance::SetRadius(float radius) {
    m_radius = radius;
    if (!m_custom) m_mesh.reset();
}

void MeshInstance::SetHeight(float height) {
    m_height = height;
    if (!m_custom) m_mesh.reset();
}

void MeshInstance::SetMesh(std::shared_ptr<Mesh> mesh) {
    m_mesh = std::move(mesh);
    m_custom = true;
}

std::shared_ptr<Mesh> MeshInstance::GetMesh() {
    if (m_mesh || m_custom) return m_mesh;
    char key[160];
    std::snprintf(key, sizeof(key), "%d %g %g %g %g %g %d %d", static_cast<int>(m_shape.shape), m_size.x,
                  m_size.y, m_size.z, m_radius, m_height, m_subdivisions, m_segments);
    m_mesh = Shared(key, [this]() -> std::shared_ptr<Mesh> {
        switch (m_shape.shape) {
            case MeshShape::Plane:
                return Mesh::Plane({m_size.x, m_size.z}, m_subdivisions);
            case MeshShape::Sphere:
                return Mesh::Sphere(m_radius, m_segments, std::max(m_segments / 2, 2));
            case MeshShape::Capsule:
                return Mesh::Capsule(m_radius, m_height, m_segments);
            case MeshShape::Cylinder:
                return Mesh::Cylinder(m_radius, m_height, m_segments);
            case MeshShape::Cone:
                return Mesh::Cone(m_radius, m_height, m_segments);
            case MeshShape::Box:
            default:
                return Mesh::Box(m_size);
        }
    });
    return m_mesh;
}

}  // namespace engine
