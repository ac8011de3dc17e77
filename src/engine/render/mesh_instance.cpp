/*
 * Turns shape parameters into a procedural mesh when one is asked for, and picks coarser versions
 * of round shapes by their size on screen. Setters only drop the held meshes; the getters then go
 * through Build, which looks in a cache shared by all instances before generating anything. A mesh
 * supplied through SetMesh bypasses this until SetShape is called.
 */
#include "engine/render/mesh_instance.h"

#include <cmath>
#include <cstdio>
#include <glm/gtc/constants.hpp>
#include <map>

namespace engine {
namespace {

// Meshes of equal parameters are built once; weak so unused shapes are freed.
std::shared_ptr<Mesh> Shared(const std::string& key, const std::function<std::shared_ptr<Mesh>()>& make) {
    // The holders' shared_ptrs keep a mesh alive; an expired entry locks to null and is built
    // again under the same key.
    static std::map<std::string, std::weak_ptr<Mesh>> cache;
    if (auto found = cache[key].lock()) return found;
    auto mesh = make();
    cache[key] = mesh;
    return mesh;
}

// Round shapes far from the camera lose segments while each still spans at most this many
// pixels of their outline, down to kMinLodSegments (enough to keep a sphere's equator).
constexpr float kPixelsPerSegment = 4.0f;
constexpr int kMinLodSegments = 8;

bool IsRound(MeshShape shape) {
    return shape == MeshShape::Sphere || shape == MeshShape::Capsule || shape == MeshShape::Cylinder ||
           shape == MeshShape::Cone;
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

// Matching is case-sensitive. An unknown name returns Box with ok set to false, so callers must
// check ok.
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
    ForgetMeshes();
}

void MeshInstance::SetSize(const glm::vec3& size) {
    m_size = size;
    if (!m_custom) ForgetMeshes();
}

void MeshInstance::SetRadius(float radius) {
    m_radius = radius;
    if (!m_custom) ForgetMeshes();
}

void MeshInstance::SetHeight(float height) {
    m_height = height;
    if (!m_custom) ForgetMeshes();
}

void MeshInstance::SetMesh(std::shared_ptr<Mesh> mesh) {
    m_mesh = std::move(mesh);
    m_custom = true;
}

// Builds nothing, so several setters in a row cost one rebuild. The detail levels go too, as they
// depend on the same parameters.
void MeshInstance::ForgetMeshes() {
    m_mesh.reset();
    for (auto& lod : m_lods) lod.reset();
}

std::shared_ptr<Mesh> MeshInstance::GetMesh() {
    // With m_custom set, even a null mesh is returned rather than replaced by a shape.
    if (m_mesh || m_custom) return m_mesh;
    m_mesh = Build(m_segments);
    return m_mesh;
}

int MeshInstance::SegmentsForScreenSize(float pixels) const {
    // The negated test also catches NaN, which like a negative size gets full detail.
    if (!IsRound(m_shape.shape) || !(pixels >= 0.0f)) return m_segments;
    // Treats pixels as a diameter, so the outline is pi times it. With 64 segments and 10 pixels
    // about 7.9 are needed, and halving gives 32, 16, then 8; with 24 it stops at 12, since 6 is
    // below the minimum.
    const float needed = glm::pi<float>() * pixels / kPixelsPerSegment;
    int segments = m_segments;
    for (std::size_t level = 0; level < m_lods.size(); ++level) {
        const int half = segments / 2;
        if (half < kMinLodSegments || static_cast<float>(half) < needed) break;
        segments = half;
    }
    return segments;
}

std::shared_ptr<Mesh> MeshInstance::GetMeshForScreenSize(float pixels) {
    if (m_custom) return m_mesh;
    const int segments = SegmentsForScreenSize(pixels);
    if (segments == m_segments) return GetMesh();
    int level = 0;
    // Repeats the same integer halving to find the slot: going from 64 to 8 passes 32 and 16,
    // giving level 2, the last of the three.
    for (int s = m_segments / 2; s > segments; s /= 2) ++level;
    std::shared_ptr<Mesh>& lod = m_lods[static_cast<std::size_t>(level)];
    if (!lod) lod = Build(segments);
    return lod;
}

std::shared_ptr<Mesh> MeshInstance::Build(int segments) const {
    // The key holds every value the switch below reads; leaving one out would let differing shapes
    // share a mesh.
    char key[160];
    std::snprintf(key, sizeof(key), "%d %g %g %g %g %g %d %d", static_cast<int>(m_shape.shape), m_size.x,
                  m_size.y, m_size.z, m_radius, m_height, m_subdivisions, segments);
    return Shared(key, [this, segments]() -> std::shared_ptr<Mesh> {
        switch (m_shape.shape) {
            case MeshShape::Plane:
                return Mesh::Plane({m_size.x, m_size.z}, m_subdivisions);
            case MeshShape::Sphere:
                return Mesh::Sphere(m_radius, segments, std::max(segments / 2, 2));
            case MeshShape::Capsule:
                return Mesh::Capsule(m_radius, m_height, segments);
            case MeshShape::Cylinder:
                return Mesh::Cylinder(m_radius, m_height, segments);
            case MeshShape::Cone:
                return Mesh::Cone(m_radius, m_height, segments);
            case MeshShape::Box:
            default:
                return Mesh::Box(m_size);
        }
    });
}

}  // namespace engine
