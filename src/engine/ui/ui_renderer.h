#pragma once
// Draws the canvases after the 3D scene: walks each canvas's subtree in child order
// (later siblings on top), gathers every graphic into one vertex batch with the inherited
// group alpha and the buttons' press feedback, and submits it in as few draw calls as the
// textures allow. Owns the UI's GL buffers and shader; one per GL context is enough.
#include <epoxy/gl.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "engine/ui/ui_batch.h"

namespace engine {

class Canvas;
class SceneObject;
class Shader;
class Texture;
class World;

class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Every active root canvas, lowest sort order first; nothing while the window is not drawn
    // (GlContext::SetWindowDrawn), like DrawCanvas.
    void DrawWorld(World& world);
    void DrawCanvas(Canvas& canvas);  // one canvas, now, over what is on the framebuffer
    // Fills `batch` with the quads of a canvas (no GL calls except for glyph atlases).
    static void BuildCanvas(Canvas& canvas, UiBatch& batch);
    void Submit(const UiBatch& batch);  // draws a built batch; needs a current GL context

    std::size_t LastDrawCalls() const { return m_lastDrawCalls; }  // of the latest Submit

private:
    void EnsureGl();
    static void BuildObject(SceneObject& object, const glm::mat4& parentWorld, float parentAlpha,
                            float pixelsPerUnit, UiBatch& batch);

    UiBatch m_batch;
    std::shared_ptr<Shader> m_shader;
    std::shared_ptr<Texture> m_white;
    GLuint m_vao = 0;
    GLuint m_vbo = 0;
    GLuint m_ibo = 0;
    std::uint64_t m_generation = 0;
    std::size_t m_lastDrawCalls = 0;
};

}  // namespace engine
