/*
 * Adds quads to a UI batch and inspects the ranges and vertices it builds, with no graphics device
 * involved. The first test checks when a change of texture forces a new range and that the ranges
 * cover the indices without gaps. The second checks what a single quad writes into its vertices
 * and that clearing empties the batch.
 */
#include "engine/ui/ui_batch.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The batch only compares texture pointers, so stand-ins for real textures serve here.
const char kImageA = 0, kImageB = 0, kAtlas = 0;
// Distinct objects have distinct addresses even when their values are equal, which is all the
// comparison needs. These pointers must never be dereferenced.
const Texture* const A = reinterpret_cast<const Texture*>(&kImageA);
const Texture* const B = reinterpret_cast<const Texture*>(&kImageB);
const Texture* const Atlas = reinterpret_cast<const Texture*>(&kAtlas);

struct Quad {
    UiDrawMode mode;
    const Texture* texture;
};

struct RangeCase {
    const char* name;
    std::vector<Quad> quads;
    std::size_t ranges;
};

// Images and text use separate texture slots, and a range ends only when a slot in use needs
// another texture. Text between two uses of A therefore splits nothing, while A, B, A gives three
// ranges because quads keep their order. A textured quad with a null texture still occupies the
// image slot, so A after it starts a new range.
TEST(UiBatchRanges, SplitOnlyWhereATextureSlotChanges) {
    const RangeCase cases[] = {
        {"plain shapes and text share one range",
         {{UiDrawMode::RoundedRect, nullptr},
          {UiDrawMode::Text, Atlas},
          {UiDrawMode::Circle, nullptr},
          {UiDrawMode::Text, Atlas}},
         1},
        {"one textured image among plain ones",
         {{UiDrawMode::Textured, nullptr}, {UiDrawMode::Textured, A}},
         2},
        {"text between two images of one texture",
         {{UiDrawMode::Textured, A}, {UiDrawMode::Text, Atlas}, {UiDrawMode::Textured, A}},
         1},
        {"alternating textures",
         {{UiDrawMode::Textured, A}, {UiDrawMode::Textured, B}, {UiDrawMode::Textured, A}},
         3},
        {"text first, then an image", {{UiDrawMode::Text, Atlas}, {UiDrawMode::Textured, B}}, 1},
    };
    for (const RangeCase& c : cases) {
        UiBatch batch;
        UiQuadStyle style;
        for (const Quad& q : c.quads) {
            style.mode = q.mode;
            batch.AddQuad(glm::mat4(1.0f), {0, 0}, {10, 10}, {0, 0}, {1, 1}, style, q.texture);
        }
        EXPECT_EQ(batch.Ranges().size(), c.ranges) << c.name;
        std::uint32_t indices = 0;
        for (const auto& range : batch.Ranges()) {
            // Each range must start where the previous one ended. With six indices per quad, A, B,
            // A starts at 0, 6 and 12 and ends at 18.
            EXPECT_EQ(range.firstIndex, indices) << c.name;
            indices += range.indexCount;
        }
        EXPECT_EQ(indices, c.quads.size() * 6) << c.name;
    }
}

TEST(UiBatchVertices, QuadCornersGoThroughTheWorldMatrixAndKeepLocalOffsets) {
    UiBatch batch;
    glm::mat4 world(1.0f);
    world[0][0] = 2.0f;                   // scale x by 2
    world[3] = glm::vec4(100, 50, 0, 1);  // then move
    UiQuadStyle style;
    style.fillMethod = UiFillMethod::Radial;
    style.fillAmount = 0.3f;
    batch.AddQuad(world, {-10, -5}, {10, 5}, {0, 0}, {1, 1}, style, nullptr);
    ASSERT_EQ(batch.Vertices().size(), 4u);
    // The matrix doubles x and then moves: -10 * 2 + 100 = 80 and -5 + 50 = 45. The opposite
    // corner, vertex 2, gives 10 * 2 + 100 = 120 and 5 + 50 = 55.
    EXPECT_EQ(batch.Vertices()[0].position, glm::vec2(80, 45));
    EXPECT_EQ(batch.Vertices()[2].position, glm::vec2(120, 55));
    EXPECT_EQ(batch.Vertices()[2].local, glm::vec2(10, 5));  // relative to the centre, before scaling
    // Half the quad's width and height before scaling, in the same units as the local offsets.
    EXPECT_EQ(batch.Vertices()[0].shape, glm::vec4(10, 5, 0, 0));
    EXPECT_FLOAT_EQ(batch.Vertices()[0].fill.x, static_cast<float>(UiFillMethod::Radial));
    EXPECT_FLOAT_EQ(batch.Vertices()[0].fill.y, 0.3f);
    batch.Clear();
    EXPECT_EQ(batch.QuadCount(), 0u);
    EXPECT_TRUE(batch.Ranges().empty());
}

}  // namespace
