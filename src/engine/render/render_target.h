#pragma once
// A texture that can be drawn into: a colour texture (RGBA8 or four 32-bit floats) with
// an optional depth buffer. Being a Texture, it can be bound to a material directly,
// which then keeps it alive. Also keeps the pool of temporary targets, which hands out
// a target of the exact size asked for, so callers that vary their sizes round them to a
// few steps to keep the pool small.
#include <memory>

#include "engine/render/texture.h"

namespace engine {

struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;  // texels, from the bottom-left
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const RectInt&) const = default;
    // The part of this rectangle inside a width × height texture.
    RectInt ClippedTo(int textureWidth, int textureHeight) const;
};

class RenderTarget : public Texture {
public:
    // Throws std::runtime_error when the driver cannot draw into this format.
    RenderTarget(int width, int height, TextureFormat format, bool withDepth = false);
    ~RenderTarget() override;

    GLuint Framebuffer() const { return m_fbo; }
    bool HasDepth() const { return m_depth != 0; }
    void Bind() const;                              // makes this the draw target, viewport covering all of it
    static void BindScreen(int width, int height);  // the default framebuffer
    void Clear(const Color& color) const;           // colour (and depth) of every texel
    // Copies the texels of `area` (clipped to this target) into `destination` with the area's
    // corner at `destinationOrigin`, texel for texel; the formats must match. Lets a pass
    // keep a copy of only the part of a big target it is about to draw over.
    void CopyRectTo(RenderTarget& destination, RectInt area, int destinationX, int destinationY) const;

    // A target from the pool, or a new one; give it back with ReleaseTemporary.
    // Its contents are undefined until drawn.
    static std::shared_ptr<RenderTarget> GetTemporary(int width, int height, TextureFormat format,
                                                      bool withDepth = false);
    static void ReleaseTemporary(std::shared_ptr<RenderTarget> target);  // null and repeats are ignored
    static std::size_t PooledCount();                                    // targets waiting in the pool
    static void ClearPool();                                             // frees every pooled target

private:
    GLuint m_fbo = 0;
    GLuint m_depth = 0;
    std::uint64_t m_fboGeneration = 0;
};

}  // namespace engine
