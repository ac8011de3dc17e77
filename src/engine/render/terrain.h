#pragma once
// A heightfield ground piece: a grid of heights over a rectangle in the object's XZ
// plane, drawn with a replaceable material and readable by physics as a triangle mesh.
// Data: {"type": "Terrain", "size": [40, 6, 120], "resolution": 65, "heights": [...],
//        "noiseAmplitude": 0.3, "noiseScale": 8, "seed": 1, "material": "Materials/Ground"}
// Heights are 0..1 fractions of size.y, row by row along +Z; an empty list is flat, and
// noise adds gentle bumps on top. Texture coordinates run 0..1 over the rectangle.
// The resolution is 2 to kMaxResolution samples a side.
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/data/type_description.h"
#include "engine/render/renderable.h"

namespace engine {

class Terrain : public Renderable {
public:
    // Shipped ground pieces use 33; 1025² samples already make a mesh of two million triangles,
    // and a typo such as 2^31 - 1 would otherwise try to allocate the whole machine.
    static constexpr int kMaxResolution = 1025;

    static void Describe(Describer<Terrain>& d);

    std::shared_ptr<Mesh> GetMesh() override;  // built once from the fields
    // Replaces the height samples (resolution², fractions of size.y) and rebuilds the mesh;
    // throws std::invalid_argument on a wrong count.
    void SetHeights(int resolution, std::vector<float> heights);
    // The surface height in the object's space at local (x, z), bilinear; 0 outside.
    float HeightAt(float localX, float localZ);
    const glm::vec3& Size() const { return m_size; }

private:
    const std::vector<float>& Samples();  // final heights in units, resolution²

    glm::vec3 m_size{40.0f, 4.0f, 40.0f};
    int m_resolution = 33;
    std::vector<float> m_heights;
    float m_noiseAmplitude = 0.0f;
    float m_noiseScale = 8.0f;
    int m_seed = 1;
    std::vector<float> m_samples;
    std::shared_ptr<Mesh> m_mesh;
};

}  // namespace engine
