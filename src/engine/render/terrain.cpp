/*
 * Builds a height grid from stored heights plus value noise, and serves it both as a mesh and as
 * height lookups. Samples computes the grid on first need; GetMesh and HeightAt both draw on it,
 * so lookups follow the same heights the mesh was made from. Grid and mesh are cached, and
 * SetHeights drops both together.
 */
#include "engine/render/terrain.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/scene_object.h"

namespace engine {
namespace {

float Hash(int x, int y, int seed) {
    // Unsigned arithmetic wraps, so negative coordinates are fine and the same inputs give the
    // same value. The low 16 bits are scaled to 0..1, both ends included.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

// Smooth value noise in 0..1, two octaves; enough for soft snow drifts.
float Noise(float x, float y, int seed) {
    // The octave weights 0.65 and 0.35 add up to 1, which keeps the sum within 0..1.
    float total = 0.0f, amplitude = 0.65f;
    for (int octave = 0; octave < 2; ++octave) {
        const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
        const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
        // Eases the fraction so the slope is 0 at lattice points and cells join without creases:
        // 0.25 becomes about 0.156, 0.5 stays 0.5.
        const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
        const float a = Hash(ix, iy, seed + octave), b = Hash(ix + 1, iy, seed + octave);
        const float c = Hash(ix, iy + 1, seed + octave), d = Hash(ix + 1, iy + 1, seed + octave);
        total += amplitude * ((a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy);
        x *= 2.0f;
        y *= 2.0f;
        amplitude = 0.35f;
    }
    return total;
}

}  // namespace

void Terrain::Describe(Describer<Terrain>& d) {
    d.Field("size", &Terrain::m_size)
        .FieldWithin("resolution", &Terrain::m_resolution, 2, kMaxResolution)
        .Field("heights", &Terrain::m_heights)
        .Field("noiseAmplitude", &Terrain::m_noiseAmplitude)
        .Field("noiseScale", &Terrain::m_noiseScale)
        .Field("seed", &Terrain::m_seed)
        .Field("material", &Terrain::m_material)
        .Field("castShadow", &Terrain::m_castShadow)
        .Check("heights", [](const Terrain& t) -> std::string {
            const std::size_t count = static_cast<std::size_t>(t.m_resolution) * t.m_resolution;
            // No heights at all is valid and means a flat base that noise may still shape.
            if (t.m_heights.empty() || t.m_heights.size() == count) return "";
            return "expected " + std::to_string(count) + " values (resolution × resolution), got " +
                   std::to_string(t.m_heights.size());
        });
}

const std::vector<float>& Terrain::Samples() {
    // A filled cache is returned as it is, so a later change of size, noise or seed does not show
    // until the cache is cleared.
    if (!m_samples.empty()) return m_samples;
    const int n = std::max(m_resolution, 2);
    const std::size_t count = static_cast<std::size_t>(n) * n;
    if (!m_heights.empty() && m_heights.size() != count) {
        throw DataError(Object().Path() + ": Terrain.heights: expected " + std::to_string(count) +
                        " values (resolution × resolution), got " + std::to_string(m_heights.size()));
    }
    m_samples.assign(count, 0.0f);
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            const std::size_t i = static_cast<std::size_t>(z) * n + x;
            // Stored heights are fractions of m_size.y, while noise is added in plain units:
            // height 0.5 with size.y 10, amplitude 0.2 and noise 0.5 gives 5.1.
            float h = m_heights.empty() ? 0.0f : m_heights[i] * m_size.y;
            if (m_noiseAmplitude != 0.0f) {
                // Noise is sampled by distance, not by grid index, so a finer resolution keeps the
                // same drifts. With n = 3, size.x 20 and scale 5, x = 1 gives u = 2. The lower
                // bound avoids dividing by zero.
                const float u = static_cast<float>(x) / static_cast<float>(n - 1) * m_size.x /
                                std::max(m_noiseScale, 0.01f);
                const float v = static_cast<float>(z) / static_cast<float>(n - 1) * m_size.z /
                                std::max(m_noiseScale, 0.01f);
                h += m_noiseAmplitude * Noise(u, v, m_seed);
            }
            m_samples[i] = h;
        }
    }
    return m_samples;
}

std::shared_ptr<Mesh> Terrain::GetMesh() {
    if (!m_mesh) m_mesh = Mesh::Heightfield({m_size.x, m_size.z}, std::max(m_resolution, 2), Samples());
    return m_mesh;
}

void Terrain::SetHeights(int resolution, std::vector<float> heights) {
    const int n = std::max(resolution, 2);
    // Checked before any member changes, so a throw leaves the terrain as it was.
    if (heights.size() != static_cast<std::size_t>(n) * n) {
        throw std::invalid_argument("Terrain::SetHeights: expected resolution × resolution heights");
    }
    m_resolution = n;
    m_heights = std::move(heights);
    m_samples.clear();
    // Holders of the old mesh keep it; they must call GetMesh again to see the new shape.
    m_mesh.reset();
}

float Terrain::HeightAt(float localX, float localZ) {
    const std::vector<float>& s = Samples();
    const int n = std::max(m_resolution, 2);
    // The terrain is centred on its origin: with n = 5 and size.x 8, localX 1 gives gx = 2.5,
    // halfway between columns 2 and 3.
    const float gx = (localX / m_size.x + 0.5f) * static_cast<float>(n - 1);
    const float gz = (localZ / m_size.z + 0.5f) * static_cast<float>(n - 1);
    if (gx < 0.0f || gz < 0.0f || gx > static_cast<float>(n - 1) || gz > static_cast<float>(n - 1))
        return 0.0f;
    // On the far edge gx equals n - 1; the clamp picks the last cell with fraction 1, so x0 + 1
    // stays inside the grid.
    const int x0 = std::min(static_cast<int>(gx), n - 2), z0 = std::min(static_cast<int>(gz), n - 2);
    const float fx = gx - static_cast<float>(x0), fz = gz - static_cast<float>(z0);
    auto at = [&](int x, int z) { return s[static_cast<std::size_t>(z) * n + x]; };
    const float a = at(x0, z0) + (at(x0 + 1, z0) - at(x0, z0)) * fx;
    const float b = at(x0, z0 + 1) + (at(x0 + 1, z0 + 1) - at(x0, z0 + 1)) * fx;
    return a + (b - a) * fz;
}

}  // namespace engine
