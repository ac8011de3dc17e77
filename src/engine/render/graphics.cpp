/*
 * Draws a quad into a render target through a material, or copies texels straight between two
 * targets of equal size. Blit and BlitRect both end in Pass, which sets the fixed GL state,
 * applies the material, overrides its main texture with the source and calls DrawQuad. Copy and
 * CopyRect use no shader and go through a framebuffer blit instead. The quad and the copy shader
 * are created on first use and again whenever the context generation changes.
 */
#include "engine/render/graphics.h"

#include <stdexcept>

#include "engine/render/gl_context.h"

namespace engine {
namespace {

struct QuadBuffers {
    GLuint vao = 0;
    GLuint vbo = 0;
    std::uint64_t generation = 0;
};

// `rect` is in destination pixels and must already be clipped to it. Depth testing and culling
// stay off and no other framebuffer is bound afterwards, so the next draw has to set its own.
void Pass(const Texture& source, RenderTarget& destination, const Material* material, const RectInt& rect) {
    // Reading the texture being drawn is undefined in GL; the caller needs a temporary copy.
    if (source.Id() == destination.Id())
        throw std::invalid_argument("Graphics::Blit: source and destination are the same");
    if (rect.IsEmpty()) return;
    destination.Bind();
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The scissor keeps texels outside `rect` untouched even if the material's vertex stage
    // ignores "_Rect".
    glEnable(GL_SCISSOR_TEST);
    glScissor(rect.x, rect.y, rect.width, rect.height);

    Material copy(Graphics::CopyShader());
    const Material& used = material ? *material : copy;
    used.Apply();
    // This has to follow Apply, which sets blending and culling from the material.
    glDisable(GL_BLEND);  // a pass replaces texels; blending would read the target it writes
    glDisable(GL_CULL_FACE);
    const Shader& shader = *used.GetShader();
    // Apply gives sampler i texture unit i, in this same order, so binding the source to unit i
    // replaces whatever it put there for "_MainTex".
    for (std::size_t i = 0; i < shader.Samplers().size(); ++i) {
        if (shader.Samplers()[i].name == "_MainTex") source.Bind(static_cast<int>(i));
    }
    const float w = static_cast<float>(destination.Width()), h = static_cast<float>(destination.Height());
    // For example, a rect at (64, 32) of 128 × 64 in a 256 × 256 target gives (0.25, 0.125, 0.75,
    // 0.375).
    shader.SetVec4(
        "_Rect", {static_cast<float>(rect.x) / w, static_cast<float>(rect.y) / h,
                  static_cast<float>(rect.x + rect.width) / w, static_cast<float>(rect.y + rect.height) / h});
    shader.SetVec4("_MainTex_TexelSize",
                   {1.0f / static_cast<float>(source.Width()), 1.0f / static_cast<float>(source.Height()),
                    static_cast<float>(source.Width()), static_cast<float>(source.Height())});
    Graphics::DrawQuad();
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
}

void CheckSameSize(const RenderTarget& a, const RenderTarget& b) {
    if (&a == &b) throw std::invalid_argument("Graphics::Copy: source and destination are the same");
    if (a.Width() != b.Width() || a.Height() != b.Height()) {
        throw std::invalid_argument("Graphics::Copy: source and destination differ in size");
    }
}

}  // namespace

void Graphics::Blit(const Texture& source, RenderTarget& destination, const Material* material) {
    Pass(source, destination, material, {0, 0, destination.Width(), destination.Height()});
}

void Graphics::BlitRect(const Texture& source, RenderTarget& destination, const Material* material,
                        RectInt rect) {
    Pass(source, destination, material, rect.ClippedTo(destination.Width(), destination.Height()));
}

void Graphics::Copy(const RenderTarget& source, RenderTarget& destination) {
    CopyRect(source, destination, {0, 0, source.Width(), source.Height()});
}

void Graphics::CopyRect(const RenderTarget& source, RenderTarget& destination, RectInt rect) {
    CheckSameSize(source, destination);
    rect = rect.ClippedTo(source.Width(), source.Height());
    if (rect.IsEmpty()) return;
    // glBlitFramebuffer obeys the scissor test, so a scissor left on would cut the copy short.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source.Framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination.Framebuffer());
    const int x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    glBlitFramebuffer(rect.x, rect.y, x1, y1, rect.x, rect.y, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Graphics::DrawQuad() {
    static QuadBuffers quad;
    // Names from an earlier context mean nothing in this one, so they are overwritten, not
    // deleted.
    if (!quad.vao || quad.generation != GlContext::Generation()) {
        const float corners[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0};
        glGenVertexArrays(1, &quad.vao);
        glGenBuffers(1, &quad.vbo);
        glBindVertexArray(quad.vao);
        glBindBuffer(GL_ARRAY_BUFFER, quad.vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
        quad.generation = GlContext::Generation();
    }
    glBindVertexArray(quad.vao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
}

const std::shared_ptr<Shader>& Graphics::CopyShader() {
    static std::shared_ptr<Shader> shader;
    static std::uint64_t generation = 0;
    // The generation is stored only after Find succeeds, so a failed lookup is tried again on the
    // next call.
    if (!shader || generation != GlContext::Generation()) {
        shader = Shader::Find("Blit");
        generation = GlContext::Generation();
    }
    return shader;
}

}  // namespace engine
