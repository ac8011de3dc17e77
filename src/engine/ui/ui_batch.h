#pragma once
// The vertices of one UI draw, gathered on the CPU in draw order and split into ranges
// that share their textures. Shapes sample the image slot and text the glyph-atlas slot,
// so plain panels and their labels fall into one range: a screen of panels is one draw call.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

class Texture;

// How the fragment shader colours a quad; the numbers are shared with Ui.frag.
enum class UiDrawMode { Textured = 0, Text = 1, RoundedRect = 2, Circle = 3, Ring = 4 };
// Fill masks; the numbers are shared with Ui.frag.
enum class UiFillMethod { None = 0, Horizontal = 1, Vertical = 2, Radial = 3 };

struct UiVertex {
    glm::vec2 position;  // screen pixels
    glm::vec2 uv;
    glm::vec4 color;
    glm::vec2 local;  // position relative to the rectangle's centre, local units
    glm::vec4 shape;  // half width, half height, corner radius, ring thickness
    glm::vec4 fill;   // method, amount, origin, clockwise
    float mode;
};

struct UiQuadStyle {
    UiDrawMode mode = UiDrawMode::Textured;
    glm::vec4 color{1.0f};
    float cornerRadius = 0.0f;
    float ringThickness = 0.0f;
    UiFillMethod fillMethod = UiFillMethod::None;
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    bool fillClockwise = true;
};

class UiBatch {
public:
    struct Range {
        const Texture* image = nullptr;  // texture unit 0; nullptr: plain white
        const Texture* atlas = nullptr;  // texture unit 1 (glyphs); nullptr: not used yet
        bool imageUsed = false;          // a quad of the range samples the image slot
        std::uint32_t firstIndex = 0;
        std::uint32_t indexCount = 0;
    };

    void Clear();  // keeps the capacity for the next frame
    // Adds the local rectangle lo..hi mapped through `world`, with texture coordinates
    // uvLo (at lo) to uvHi (at hi). `texture` is the image (nullptr: white) or, for text,
    // the glyph atlas.
    void AddQuad(const glm::mat4& world, glm::vec2 lo, glm::vec2 hi, glm::vec2 uvLo, glm::vec2 uvHi,
                 const UiQuadStyle& style, const Texture* texture);

    const std::vector<UiVertex>& Vertices() const { return m_vertices; }
    const std::vector<std::uint32_t>& Indices() const { return m_indices; }
    const std::vector<Range>& Ranges() const { return m_ranges; }
    std::size_t QuadCount() const { return m_vertices.size() / 4; }

private:
    std::vector<UiVertex> m_vertices;
    std::vector<std::uint32_t> m_indices;
    std::vector<Range> m_ranges;
};

}  // namespace engine
