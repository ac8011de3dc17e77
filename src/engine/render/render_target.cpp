/*
 * Wraps a GL framebuffer around a texture so that passes can draw into it, and recycles temporary
 * targets through one shared pool. A target remembers the context generation it was made in, and
 * the destructor and the pool compare that with the current one, because GL names do not carry
 * over to a new context. GetTemporary takes a target out of the pool and ReleaseTemporary puts it
 * back, so a target is not handed out twice while in use.
 */
#include "engine/render/render_target.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/render/gl_context.h"

namespace engine {
namespace {

struct Pool {
    std::vector<std::shared_ptr<RenderTarget>> free;
    std::uint64_t generation = 0;
};

Pool& ThePool() {
    static Pool pool;
    // Targets of a context that has gone cannot be reused in the next one.
    if (pool.generation != GlContext::Generation()) {
        // The targets dropped here carry the old generation, so their destructor returns before
        // its delete calls.
        pool.free.clear();
        pool.generation = GlContext::Generation();
    }
    return pool;
}

}  // namespace

// Clamps the two corners, not the size. In a texture 8 wide, x = -4 with width 10 gives corners 0
// and 6, so width 6; x = 12 with width 4 gives 8 and 8, which is empty.
RectInt RectInt::ClippedTo(int textureWidth, int textureHeight) const {
    const int x0 = std::clamp(x, 0, textureWidth), y0 = std::clamp(y, 0, textureHeight);
    const int x1 = std::clamp(x + width, 0, textureWidth), y1 = std::clamp(y + height, 0, textureHeight);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

RenderTarget::RenderTarget(int width, int height, TextureFormat format, bool withDepth)
    : Texture(width, height, format), m_fboGeneration(GlContext::Generation()) {
    // A target may be created in the middle of a pass, so the draw framebuffer bound now is put
    // back before the constructor returns or throws.
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &m_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Id(), 0);
    if (withDepth) {
        glGenRenderbuffers(1, &m_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    }
    // The check looks at the bound framebuffer, so it has to come before the old binding returns.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // A constructor that throws gets no destructor call, so the framebuffer and depth buffer
        // must be freed here. The Texture base is already complete and is destroyed by the
        // language.
        glDeleteFramebuffers(1, &m_fbo);
        if (m_depth) glDeleteRenderbuffers(1, &m_depth);
        m_fbo = m_depth = 0;
        throw std::runtime_error("render target " + std::to_string(width) + "x" + std::to_string(height) +
                                 " is not supported by the driver (status " + std::to_string(status) + ")");
    }
}

RenderTarget::~RenderTarget() {
    // After a context change the same numbers may name objects of the new context, and deleting
    // them would destroy those.
    if (m_fboGeneration != GlContext::Generation()) return;
    if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
    if (m_depth) glDeleteRenderbuffers(1, &m_depth);
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    glViewport(0, 0, Width(), Height());
}

void RenderTarget::BindScreen(int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
}

void RenderTarget::Clear(const Color& color) const {
    Bind();
    // glClear obeys the scissor and the write masks, so leftovers from an earlier pass could leave
    // texels or depth untouched. The target stays bound afterwards.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT | (HasDepth() ? GL_DEPTH_BUFFER_BIT : 0));
}

void RenderTarget::CopyRectTo(RenderTarget& destination, RectInt area, int destinationX,
                              int destinationY) const {
    if (&destination == this) throw std::invalid_argument("RenderTarget::CopyRectTo: copying onto itself");
    if (destination.Format() != Format())
        throw std::invalid_argument("RenderTarget::CopyRectTo: the formats differ");
    area = area.ClippedTo(Width(), Height());
    // The part that also lands inside the destination; the rest has nowhere to go.
    const int shiftX = destinationX - area.x, shiftY = destinationY - area.y;
    // Moves the area into destination coordinates, clips it there and moves it back. Copying x 10
    // to 30 to destinationX 50 in a target 64 wide: the shift is 40, 50 to 70 is cut to 50 to 64,
    // and the source becomes 10 to 24.
    area = RectInt{area.x + shiftX, area.y + shiftY, area.width, area.height}.ClippedTo(destination.Width(),
                                                                                        destination.Height());
    area.x -= shiftX;
    area.y -= shiftY;
    if (area.IsEmpty()) return;
    GLint previousRead = 0, previousDraw = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    // A blit is cut by the scissor of the draw framebuffer.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination.m_fbo);
    const int x0 = area.x + shiftX, y0 = area.y + shiftY;
    // Both rectangles have the same size, so nothing is scaled and texels are copied exactly.
    glBlitFramebuffer(area.x, area.y, area.x + area.width, area.y + area.height, x0, y0, x0 + area.width,
                      y0 + area.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
}

std::shared_ptr<RenderTarget> RenderTarget::GetTemporary(int width, int height, TextureFormat format,
                                                         bool withDepth) {
    Pool& pool = ThePool();
    auto match =
        std::find_if(pool.free.begin(), pool.free.end(), [&](const std::shared_ptr<RenderTarget>& t) {
            return t->Width() == width && t->Height() == height && t->Format() == format &&
                   t->HasDepth() == withDepth;
        });
    if (match == pool.free.end()) return std::make_shared<RenderTarget>(width, height, format, withDepth);
    std::shared_ptr<RenderTarget> target = std::move(*match);
    pool.free.erase(match);
    return target;
}

void RenderTarget::ReleaseTemporary(std::shared_ptr<RenderTarget> target) {
    // A target from an earlier context is not pooled; it goes away with its last reference.
    if (!target || target->m_fboGeneration != GlContext::Generation()) return;
    Pool& pool = ThePool();
    // Listed twice, one target could be handed to two callers that would overwrite each other's
    // pixels.
    if (std::find(pool.free.begin(), pool.free.end(), target) != pool.free.end()) return;
    pool.free.push_back(std::move(target));
}

std::size_t RenderTarget::PooledCount() {
    return ThePool().free.size();
}

void RenderTarget::ClearPool() {
    ThePool().free.clear();
}

}  // namespace engine
