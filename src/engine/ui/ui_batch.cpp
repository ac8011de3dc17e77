/*
 * Collects quads as four vertices and six indices each, and extends the last texture range or
 * opens a new one. Only the last range is ever considered, which keeps quads in the order they
 * were added.
 */
#include "engine/ui/ui_batch.h"

namespace engine {

void UiBatch::Clear() {
    m_vertices.clear();
    m_indices.clear();
    m_ranges.clear();
}

void UiBatch::AddQuad(const glm::mat4& world, glm::vec2 lo, glm::vec2 hi, glm::vec2 uvLo, glm::vec2 uvHi,
                      const UiQuadStyle& style, const Texture* texture) {
    const glm::vec2 centre = (lo + hi) * 0.5f;
    const glm::vec2 half = glm::abs(hi - lo) * 0.5f;
    const glm::vec4 shape(half, style.cornerRadius, style.ringThickness);
    const glm::vec4 fill(static_cast<float>(style.fillMethod), style.fillAmount,
                         static_cast<float>(style.fillOrigin), style.fillClockwise ? 1.0f : 0.0f);
    const float mode = static_cast<float>(style.mode);
    const glm::vec2 corners[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
    const glm::vec2 uvs[4] = {{uvLo.x, uvLo.y}, {uvLo.x, uvHi.y}, {uvHi.x, uvHi.y}, {uvHi.x, uvLo.y}};
    const auto base = static_cast<std::uint32_t>(m_vertices.size());
    for (int i = 0; i < 4; ++i) {
        const glm::vec4 p = world * glm::vec4(corners[i], 0.0f, 1.0f);
        m_vertices.push_back({glm::vec2(p), uvs[i], style.color, corners[i] - centre, shape, fill, mode});
    }
    // Two triangles share the diagonal from corner 0 to corner 2; the second quad has base 4 and
    // adds 4, 5, 6, 4, 6, 7.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m_indices.push_back(base + i);
    const bool text = style.mode == UiDrawMode::Text;
    // Each kind of quad checks only its own texture slot. imageUsed is needed because a null image
    // is a real choice, plain white, and must not pass for a slot still free.
    const bool fits =
        !m_ranges.empty() && (text ? (!m_ranges.back().atlas || m_ranges.back().atlas == texture)
                                   : (!m_ranges.back().imageUsed || m_ranges.back().image == texture));
    if (!fits) {
        Range range;
        // This quad's indices are already in the list, so the range starts six back.
        range.firstIndex = static_cast<std::uint32_t>(m_indices.size() - 6);
        m_ranges.push_back(range);
    }
    Range& range = m_ranges.back();
    if (text) {
        range.atlas = texture;
    } else {
        range.image = texture;
        range.imageUsed = true;
    }
    range.indexCount += 6;
}

}  // namespace engine
