#pragma once
// Draws a procedural mesh with a material at its object's transform.
// Data: {"type": "MeshInstance", "mesh": "sphere", "radius": 0.5, "material": "Materials/Ball"}
// with "mesh" one of plane, box, sphere, capsule, cylinder, cone and the shape's
// parameters: size ([x, y, z]; a plane uses x and z), radius, height, subdivisions, segments.
#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/data/type_description.h"
#include "engine/render/renderable.h"

namespace engine {

enum class MeshShape { Plane, Box, Sphere, Capsule, Cylinder, Cone };

struct MeshShapeName {
    MeshShape shape = MeshShape::Box;
};

class MeshInstance : public Renderable {
public:
    static void Describe(Describer<MeshInstance>& d);  // the fields listed at the top of this header

    MeshShape Shape() const { return m_shape.shape; }
    void SetShape(MeshShape shape);  // the mesh is rebuilt on the next draw
    // Shape parameters; each change rebuilds the mesh on the next draw (a SetMesh mesh stays).
    void SetSize(const glm::vec3& size);
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetMesh(std::shared_ptr<Mesh> mesh);  // a mesh made in code instead of the shape
    std::shared_ptr<Mesh> GetMesh() override;  // shared between instances of equal shapes
    // A round shape spanning few pixels gets a coarser mesh of the same size (also shared).
    std::shared_ptr<Mesh> GetMeshForScreenSize(float pixels) override;
    int SegmentsForScreenSize(float pixels) const;  // the segments that mesh has

    static MeshShape ParseShape(const std::string& name, bool* ok);  // "sphere" -> Sphere

private:
    void ForgetMeshes();
    std::shared_ptr<Mesh> Build(int segments) const;

    MeshShapeName m_shape;
    glm::vec3 m_size{1.0f};
    float m_radius = 0.5f;
    float m_height = 2.0f;
    // Far above any shipped mesh (110 and 32 at most); a hostile count would hang the mesh build.
    static constexpr int kMaxSubdivisions = 1024;
    static constexpr int kMaxSegments = 512;
    int m_subdivisions = 1;
    int m_segments = 24;
    std::shared_ptr<Mesh> m_mesh;
    std::array<std::shared_ptr<Mesh>, 3> m_lods;  // a half, a quarter and an eighth of the segments
    bool m_custom = false;
};

template <>
struct FieldTraits<MeshShapeName> {
    static void Read(const nlohmann::json& j, MeshShapeName& out, ReadContext& ctx) {
        bool ok = false;
        if (j.is_string()) out.shape = MeshInstance::ParseShape(j.get<std::string>(), &ok);
        if (!ok)
            ctx.Fail("expected one of \"plane\", \"box\", \"sphere\", \"capsule\", \"cylinder\", \"cone\"",
                     j);
    }
};

}  // namespace engine
