/*
 * Gathers the UI's graphics into one vertex batch and draws it in texture ranges. DrawWorld and
 * DrawCanvas clear the member batch, BuildCanvas appends to it by recursing through the objects
 * with a world matrix and an alpha, and Submit uploads the result. GL objects are made at the
 * first Submit that has something to draw, and made again when the context generation changes.
 */
#include "engine/ui/ui_renderer.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"
#include "engine/render/gl_context.h"
#include "engine/render/screen.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_rect.h"

namespace engine {

UiRenderer::UiRenderer() = default;

UiRenderer::~UiRenderer() {
    // Names made in a context that has since closed are gone already.
    if (m_generation == 0 || m_generation != GlContext::Generation()) return;
    glDeleteBuffers(1, &m_vbo);
    glDeleteBuffers(1, &m_ibo);
    glDeleteVertexArrays(1, &m_vao);
}

void UiRenderer::EnsureGl() {
    // Names from an earlier context mean nothing in a new one, so a changed generation remakes
    // everything without deleting the old names.
    if (m_generation == GlContext::Generation() && m_vao) return;
    m_generation = GlContext::Generation();
    m_shader = Shader::Find("Ui");
    m_white = Texture::Solid(Color::White());
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glGenBuffers(1, &m_ibo);
    // The vertex array must be bound first, because it records the index buffer and the attribute
    // pointers. Each pointer in turn captures the vertex buffer bound at that moment.
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    struct Attribute {
        GLint size;
        std::size_t offset;
    };
    // The position in this list is the attribute location, so its order has to match the shader's
    // inputs.
    const Attribute attributes[] = {
        {2, offsetof(UiVertex, position)}, {2, offsetof(UiVertex, uv)},    {4, offsetof(UiVertex, color)},
        {2, offsetof(UiVertex, local)},    {4, offsetof(UiVertex, shape)}, {4, offsetof(UiVertex, fill)},
        {1, offsetof(UiVertex, mode)},
    };
    for (GLuint i = 0; i < std::size(attributes); ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, attributes[i].size, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              reinterpret_cast<const void*>(attributes[i].offset));
    }
    glBindVertexArray(0);
}

void UiRenderer::BuildObject(SceneObject& object, const glm::mat4& parentWorld, float parentAlpha,
                             float pixelsPerUnit, UiBatch& batch) {
    if (!object.IsActiveSelf() || object.IsDestroyPending()) return;
    float alpha = parentAlpha;
    glm::mat4 local = object.GetTransform().LocalMatrix();
    // Graphics are collected first and emitted after the loop, so a group or button later in the
    // component list still affects them. At most four per object are drawn.
    Graphic* graphics[4];
    int graphicCount = 0;
    for (const auto& component : object.Components()) {
        if (component->IsDestroyPending() || !component->Enabled()) continue;
        Component* c = component.get();
        if (auto* group = dynamic_cast<UiGroup*>(c)) {
            // Alphas multiply down the tree: 0.5 inside 0.5 shows at 0.25.
            alpha *= group->Alpha();
        } else if (auto* button = dynamic_cast<Button*>(c)) {
            const float s = button->FeedbackScale();
            // Multiplied on the right, the scale works around the object's own pivot and carries
            // on to its children. The Transform itself is not changed.
            if (s != 1.0f) local = local * glm::scale(glm::mat4(1.0f), glm::vec3(s, s, 1.0f));
        } else if (auto* graphic = dynamic_cast<Graphic*>(c)) {
            if (graphicCount < 4) graphics[graphicCount++] = graphic;
        }
    }
    if (alpha <= 0.0f) return;  // nothing below can show
    const glm::mat4 world = parentWorld * local;
    // An object without a rectangle draws nothing itself but still passes its matrix and alpha on.
    // Its own graphics go in before the children, which therefore lie on top.
    if (const UiRect* rect = object.Get<UiRect>()) {
        for (int i = 0; i < graphicCount; ++i) graphics[i]->Emit(batch, *rect, world, alpha, pixelsPerUnit);
    }
    for (SceneObject* child : object.Children()) BuildObject(*child, world, alpha, pixelsPerUnit, batch);
}

void UiRenderer::BuildCanvas(Canvas& canvas, UiBatch& batch) {
    SceneObject& root = canvas.Object();
    // BuildObject checks only an object's own active flag, so inactive ancestors of the canvas
    // have to be caught here.
    if (!root.IsActiveInHierarchy() || !canvas.Enabled()) return;
    const Transform* parent = root.GetTransform().Parent();
    // BuildObject applies the root's own local matrix, so only what lies above it is passed in.
    const glm::mat4 parentWorld = parent ? parent->WorldMatrix() : glm::mat4(1.0f);
    BuildObject(root, parentWorld, 1.0f, canvas.ScaleFactor(), batch);
}

void UiRenderer::Submit(const UiBatch& batch) {
    // Reset before the early return, so an empty submit reports 0 rather than the previous count.
    m_lastDrawCalls = 0;
    if (batch.Vertices().empty() || !GlContext::Current()) return;
    EnsureGl();
    GlyphAtlas::Instance().Flush();

    // These three switches are put back at the end; the blend function, viewport and shader stay
    // as set here.
    const GLboolean depthWasOn = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean cullWasOn = glIsEnabled(GL_CULL_FACE);
    const GLboolean blendWasOn = glIsEnabled(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target stays opaque: 0.5 over 1 gives 0.5 + 0.5 = 1,
    // where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const glm::ivec2 drawable = GlContext::Current()->DrawableSize();
    glViewport(0, 0, drawable.x, drawable.y);

    m_shader->Use();
    // Vertex positions are in Screen pixels, while the viewport covers the drawable, whose size
    // may differ. The lower limit of 1 keeps a zero size out of the shader.
    m_shader->SetVec2("uScreenSize", glm::vec2(std::max(1, Screen::Width()), std::max(1, Screen::Height())));
    // These unit numbers must match the Bind calls in the loop below.
    m_shader->SetInt("uTexture", 0);
    m_shader->SetInt("uAtlas", 1);
    glBindVertexArray(m_vao);
    // The vertex array does not restore this binding, and glBufferData needs it.
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.Vertices().size() * sizeof(UiVertex)),
                 batch.Vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(batch.Indices().size() * sizeof(std::uint32_t)),
                 batch.Indices().data(), GL_STREAM_DRAW);
    // Ranges are drawn in batch order, which keeps later graphics on top. White fills a unit the
    // range leaves empty.
    for (const UiBatch::Range& range : batch.Ranges()) {
        (range.image ? range.image : m_white.get())->Bind(0);
        (range.atlas ? range.atlas : m_white.get())->Bind(1);
        // The offset is in bytes: first index 6 starts at byte 24.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(range.firstIndex) *
                                                     sizeof(std::uint32_t)));
        ++m_lastDrawCalls;
    }
    // Unbound so that later index buffer bindings do not end up in this vertex array.
    glBindVertexArray(0);
    if (depthWasOn) glEnable(GL_DEPTH_TEST);
    if (cullWasOn) glEnable(GL_CULL_FACE);
    if (!blendWasOn) glDisable(GL_BLEND);
}

void UiRenderer::DrawCanvas(Canvas& canvas) {
    if (!GlContext::Current()) return;  // labels need the GL atlas even to build
    if (!GlContext::DrawsIntoWindow()) return;
    // BuildCanvas only appends, so the previous contents must go first.
    m_batch.Clear();
    BuildCanvas(canvas, m_batch);
    Submit(m_batch);
}

void UiRenderer::DrawWorld(World& world) {
    if (!GlContext::Current()) return;  // labels need the GL atlas even to build
    if (!GlContext::DrawsIntoWindow()) return;
    const std::vector<Canvas*> canvases = Canvas::RootCanvases(world);
    m_batch.Clear();
    // The canvases share one batch, so those later in the list draw over earlier ones.
    for (Canvas* canvas : canvases) BuildCanvas(*canvas, m_batch);
    Submit(m_batch);
}

}  // namespace engine
