/*
 * Draws a world through its enabled cameras. DrawWorld resets the statistics and calls DrawCamera
 * for each, which clears, takes a snapshot of light and shadow casters, culls and sorts the
 * meshes, then draws opaque meshes, sky, transparent meshes and particles. That order matters: the
 * sky is tested against finished opaque depth, and blended things need what lies behind them in
 * place. One ProgramState travels through the passes so that a shader program gets its scene
 * uniforms once per camera. The renderer's own materials and buffers are built on first use and
 * again after a context change.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <map>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/blob_shadows.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/graphics.h"
#include "engine/render/light.h"
#include "engine/render/particles.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderable.h"

namespace engine {
namespace {

// Upper bound on the vectors sent to u_shadowCasters; raising it needs a shader array at least as
// long.
constexpr int kMaxShadowCasters = 8;

// Reset by DrawWorld and added to by the draw functions, so with several cameras it holds their
// sum.
RenderStats s_stats;

// Shaders and buffers of the renderer itself, rebuilt when the GL context changes.
struct Resources3D {
    std::uint64_t generation = 0;
    std::shared_ptr<Material> defaultMaterial;
    std::shared_ptr<Material> gradientSky;
    std::shared_ptr<Material> particleAlpha;
    std::shared_ptr<Material> particleAdditive;
    std::shared_ptr<Texture> softDot;
    std::shared_ptr<Texture> white;
    GLuint particleVao = 0;
    GLuint particleVbo = 0;
    GLuint instanceVbo = 0;  // per-instance matrices of the batch being drawn
};

// Builds a white disc whose alpha falls smoothly from the centre to the rim. Halfway out a is 0.5,
// so 0.25 * 2 * 255 gives alpha 127; at distance 1 and beyond, as in the corners, a is clamped to
// 0. Clamp wrapping keeps opposite edges from filtering into each other.
std::shared_ptr<Texture> MakeSoftDot() {
    const int size = 64;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / size * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / size * 2.0f - 1.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * size + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(a * a * (3.0f - 2.0f * a) * 255.0f);
        }
    }
    auto texture = Texture::FromPixels(size, size, pixels);
    texture->SetWrap(TextureWrap::Clamp);
    return texture;
}

Resources3D& Shared() {
    static Resources3D r;
    // The material test covers the first call, when the stored generation could already equal the
    // current one.
    if (r.generation == GlContext::Generation() && r.defaultMaterial) return r;
    // The old buffer names are forgotten without delete calls, since they went with their context.
    r = Resources3D{};
    r.generation = GlContext::Generation();
    r.defaultMaterial = std::make_shared<Material>(Shader::Find("Lit"));
    r.gradientSky = std::make_shared<Material>(Shader::Find("Sky"));
    r.particleAlpha = std::make_shared<Material>(Shader::Find("Particle"));
    r.particleAlpha->SetBlend(BlendMode::Alpha);
    r.particleAlpha->SetCull(CullMode::None);
    // Copied after blend and cull are set, so the two particle materials differ in blend mode
    // alone.
    r.particleAdditive = std::make_shared<Material>(*r.particleAlpha);
    r.particleAdditive->SetBlend(BlendMode::Additive);
    r.softDot = MakeSoftDot();
    r.white = Texture::Solid(Color::White());
    glGenVertexArrays(1, &r.particleVao);
    glGenBuffers(1, &r.particleVbo);
    glGenBuffers(1, &r.instanceVbo);
    glBindVertexArray(r.particleVao);
    // glVertexAttribPointer records the buffer bound at the time of the call, so the bind must
    // come first.
    glBindBuffer(GL_ARRAY_BUFFER, r.particleVbo);
    // Nine floats per vertex: position at 0, texture coordinates at 3, colour at 5. DrawParticles
    // writes its vertices in this order and divides by 9 to count them.
    const GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    return r;
}

GLuint InstanceBuffer() {
    return Shared().instanceVbo;
}

glm::vec3 ToVec3(const Color& c) {
    return {c.r, c.g, c.b};
}

// What stays fixed during one camera pass. A caster is a world-space centre with its radius in w;
// the list runs from nearest to farthest from the camera.
struct FrameUniforms {
    glm::mat4 viewProj;
    glm::mat4 inverseViewProj;
    glm::vec3 cameraPos;
    glm::vec3 lightDir;
    glm::vec3 lightColor;
    float shadowStrength;
    std::vector<glm::vec4> casters;
};

// Sets the scene uniforms on a program once per camera pass, and the shadow casters per
// draw when they differ from what the program already holds.
class ProgramState {
public:
    // Keeps a reference, so the frame must outlive this object.
    explicit ProgramState(const FrameUniforms& frame) : m_frame(frame) {}
    void Prepare(const Shader& shader) {
        // The insertion succeeds the first time a program is seen, which marks it as prepared;
        // later calls return at once. Settings changed during a pass therefore do not reach
        // programs already prepared.
        if (!m_casters.try_emplace(shader.Program()).second) return;
        const RenderSettingsValues& s = RenderSettings::Current();
        shader.SetMat4("u_viewProj", m_frame.viewProj);
        shader.SetMat4("u_inverseViewProj", m_frame.inverseViewProj);
        shader.SetVec3("u_cameraPos", m_frame.cameraPos);
        shader.SetVec3("u_lightDir", m_frame.lightDir);
        shader.SetVec3("u_lightColor", m_frame.lightColor);
        shader.SetVec3("u_ambientSky", ToVec3(s.ambientSky));
        shader.SetVec3("u_ambientGround", ToVec3(s.ambientGround));
        // Packs start, end and the switch as 1 or 0 into one vector.
        shader.SetVec4("u_fog", {s.fogStart, s.fogEnd, s.fog ? 1.0f : 0.0f, 0.0f});
        shader.SetVec3("u_fogColor", ToVec3(s.fogColor));
        shader.SetFloat("u_shadowStrength", m_frame.shadowStrength);
        Upload(shader, m_frame.casters);
    }

    // Only the casters that can shade the mesh (a subset of the frame's, in its order).
    void SetCasters(const Shader& shader, const std::vector<glm::vec4>& casters) {
        // Prepare must have run for this program before: the lookup here would create its entry,
        // and a later Prepare would then skip the scene uniforms.
        if (m_casters[shader.Program()] != casters) Upload(shader, casters);
    }

    const FrameUniforms& Frame() const { return m_frame; }

private:
    // glUniform4fv writes to the program in use, so the material has to be applied before Prepare
    // or SetCasters is called.
    void Upload(const Shader& shader, const std::vector<glm::vec4>& casters) {
        m_casters[shader.Program()] = casters;
        shader.SetInt("u_shadowCount", static_cast<int>(casters.size()));
        // With no casters the count of 0 is enough, and front() on an empty vector would be
        // undefined. Programs without the array are skipped as well.
        if (!casters.empty() && shader.Has("u_shadowCasters")) {
            glUniform4fv(shader.Location("u_shadowCasters"), static_cast<GLsizei>(casters.size()),
                         glm::value_ptr(casters.front()));
        }
    }

    const FrameUniforms& m_frame;
    std::map<GLuint, std::vector<glm::vec4>> m_casters;  // what each program holds
};

// The pointers are borrowed for one camera pass; the renderable has to keep its mesh and material
// alive until the drawing is done.
struct DrawItem {
    Renderable* renderable;
    Mesh* mesh;
    Material* material;
    glm::mat4 model;
    glm::mat3 normalMatrix;
    float viewDepth;
    glm::vec3 boundsCenter;  // world-space sphere around the mesh
    float boundsRadius;
};

// Planes of the view frustum (normals inward) from a view-projection matrix.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        // Transposing makes the rows of the matrix available as t[0] to t[3]. A point is inside
        // when -w <= x <= w, and likewise for y and z, so each bound becomes a row sum or
        // difference that is not negative inside.
        const glm::mat4 t = glm::transpose(m);
        planes[0] = t[3] + t[0];
        planes[1] = t[3] - t[0];
        planes[2] = t[3] + t[1];
        planes[3] = t[3] - t[1];
        planes[4] = t[3] + t[2];
        planes[5] = t[3] - t[2];
        // Unit normals turn the plane equation into a distance in world units, which SphereVisible
        // can compare with a radius.
        for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
    }
    bool SphereVisible(const glm::vec3& c, float r) const {
        for (const glm::vec4& p : planes) {
            // Rejects a sphere that lies wholly behind one plane: at distance -3 a radius of 2 is
            // culled, a radius of 4 stays. A sphere just outside a corner can still pass, which
            // costs a draw but loses nothing visible.
            if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
        }
        return true;
    }
};

float MaxScale(const glm::mat4& m) {
    // The column lengths are the scales along the three axes. Taking the largest, 3 for a scale of
    // (1, 3, 2), keeps a scaled bounding sphere around the mesh when scaling is uneven.
    return std::max(
        {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

// On-screen pixels across an object `extent` units from its centre at `depth` ahead.
float ScreenSpan(float extent, float depth, float pixelsPerUnit) {
    if (depth <= 1e-3f) return std::numeric_limits<float>::infinity();  // around or behind the eye
    // With extent 1, depth 10 and 540 pixels per unit this gives 2 * 540 / 10 = 108 pixels.
    return 2.0f * extent * pixelsPerUnit / depth;
}

// The per-instance matrices of MeshVertex.glsl for one item, as a plain draw's attribute values.
void SetInstanceAttributes(const DrawItem& item) {
    // A matrix attribute takes one slot per column. These constant values are what the vertex
    // stage reads where the vertex array has no array enabled for the slot.
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttrib4fv(Mesh::kModelSlot + i, glm::value_ptr(item.model[static_cast<int>(i)]));
    for (GLuint i = 0; i < 3; ++i)
        glVertexAttrib3fv(Mesh::kNormalMatrixSlot + i,
                          glm::value_ptr(item.normalMatrix[static_cast<int>(i)]));
}

void AppendInstance(const DrawItem& item, std::vector<float>& out) {
    const float* model = glm::value_ptr(item.model);
    const float* normal = glm::value_ptr(item.normalMatrix);
    // 25 floats per instance, the model matrix and then the normal matrix, column by column;
    // Mesh::DrawInstanced has to read the same layout.
    out.insert(out.end(), model, model + 16);
    out.insert(out.end(), normal, normal + 9);
}

// Draws items in order; a run of items with the same mesh and material (sorted next to each
// other) goes in one instanced call, shaded by every caster that reaches any of them.
void DrawItems(const std::vector<DrawItem>& items, ProgramState& programs, bool instanced) {
    const Material* bound = nullptr;
    const Shader* boundShader = nullptr;
    const std::vector<glm::vec4>& frameCasters = programs.Frame().casters;
    std::vector<glm::vec4> casters;
    std::vector<float> instances;
    for (std::size_t first = 0; first < items.size();) {
        const DrawItem& item = items[first];
        std::size_t end = first + 1;
        // Transparent items come with this off, so they are drawn singly in their sorted order.
        if (instanced) {
            while (end < items.size() && items[end].mesh == item.mesh && items[end].material == item.material)
                ++end;
        }
        casters.clear();
        for (const glm::vec4& caster : frameCasters) {
            // The break adds a caster once even if it reaches several items. The list keeps the
            // frame's order, so equal sets compare equal in SetCasters and are not uploaded again.
            for (std::size_t k = first; k < end; ++k) {
                if (BlobShadows::CanReach(caster, programs.Frame().lightDir, items[k].boundsCenter,
                                          items[k].boundsRadius)) {
                    casters.push_back(caster);
                    break;
                }
            }
        }
        const std::shared_ptr<Shader>& full = item.material->GetShader();
        const Shader& shader = casters.empty() ? *full->WithoutShadows() : *full;
        if (Shader::BuildsDeferred() && !shader.IsBuilt()) {  // under the start overlay; built after it
            first = end;
            continue;
        }
        // The shader is compared too, because one material can switch between its full and its
        // shadow-free program from one run to the next.
        if (item.material != bound || &shader != boundShader) {
            if (&shader == full.get()) {
                item.material->Apply();
            } else {
                // A copy is changed because other objects share the material and may need its full
                // shader.
                Material twin(*item.material);  // the same properties on the shadow-free program
                twin.SetShader(full->WithoutShadows());
                twin.Apply();
            }
            programs.Prepare(shader);
            bound = item.material;
            boundShader = &shader;
        }
        programs.SetCasters(shader, casters);
        if (end - first == 1) {
            // Shaders with a vertex stage of their own read the model from uniforms.
            shader.SetMat4("u_model", item.model);
            SetInstanceAttributes(item);
            item.mesh->Draw();
        } else {
            instances.clear();
            for (std::size_t k = first; k < end; ++k) AppendInstance(items[k], instances);
            const GLuint buffer = InstanceBuffer();
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
            // Giving the buffer new storage for each batch lets the driver keep the old data for
            // draws still in flight.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(float)),
                         instances.data(), GL_STREAM_DRAW);
            item.mesh->DrawInstanced(buffer, static_cast<int>(end - first));
        }
        // A run counts as one draw call but as many meshes as it holds.
        ++s_stats.drawCalls;
        s_stats.meshesDrawn += static_cast<int>(end - first);
        first = end;
    }
}

void DrawSky(ProgramState& programs) {
    const RenderSettingsValues& s = RenderSettings::Current();
    Material* sky = s.skyMaterial.get();
    if (!sky) {
        sky = Shared().gradientSky.get();
        // The gradient material is shared and the settings can change at run time, so its colours
        // are set again for each draw.
        sky->SetColor("_SkyTop", s.skyTop);
        sky->SetColor("_SkyHorizon", s.skyHorizon);
        sky->SetColor("_SkyBottom", s.skyBottom);
    }
    if (Shader::BuildsDeferred() && !sky->GetShader()->IsBuilt()) return;
    sky->Apply();
    programs.Prepare(*sky->GetShader());
    // Set after Apply, so these states win over those of the material.
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // The sky must not write depth, or it could hide transparent meshes and particles drawn after
    // it. LEQUAL lets a quad lying exactly on the far plane pass against the cleared depth.
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    Graphics::DrawQuad();
    glDepthMask(GL_TRUE);
    ++s_stats.drawCalls;
}

// Sorts in two levels, systems by the depth of their object and then the particles within each by
// their own. Particles of two overlapping systems are therefore not interleaved.
void DrawParticles(World& world, const Camera& camera, ProgramState& programs) {
    const glm::vec3 eye = camera.GetTransform().Position();
    const glm::vec3 forward = camera.GetTransform().Forward();
    const glm::vec3 right = camera.GetTransform().Right();
    const glm::vec3 up = camera.GetTransform().Up();
    std::vector<std::pair<float, Particles*>> systems;
    for (Particles* p : Particles::EnabledIn(world)) {
        if (p->LiveCount() == 0 || !camera.Sees(p->Object().Layer())) continue;
        systems.emplace_back(glm::dot(p->GetTransform().Position() - eye, forward), p);
    }
    std::sort(systems.begin(), systems.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    Resources3D& r = Shared();
    std::vector<float> vertices;
    std::vector<std::pair<float, const Particles::Particle*>> order;
    for (const auto& [depth, system] : systems) {
        order.clear();
        // The list points into the system's live particles, which must not change until the
        // vertices are written.
        for (const Particles::Particle& p : system->Live())
            order.emplace_back(glm::dot(p.position - eye, forward), &p);
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        vertices.clear();
        for (const auto& [d, p] : order) {
            // Drops particles whose centre is behind the camera or nearer than the near plane.
            if (d < camera.NearClip()) continue;
            const Color c = system->ColorOf(*p);
            const float half = system->SizeOf(*p) * 0.5f;
            const float cs = std::cos(p->rotation) * half, sn = std::sin(p->rotation) * half;
            // Turns the camera's right and up axes by the particle's rotation, so the square faces
            // the camera. At rotation 0 and size 2 the corners lie one unit right or left and one
            // up or down; at 90 degrees ax points up.
            const glm::vec3 ax = right * cs + up * sn, ay = up * cs - right * sn;
            const glm::vec3 corners[4] = {p->position - ax - ay, p->position + ax - ay, p->position + ax + ay,
                                          p->position - ax + ay};
            const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            // Two triangles sharing the diagonal from corner 0 to corner 2, six vertices per
            // particle.
            for (int k : {0, 1, 2, 0, 2, 3}) {
                vertices.insert(vertices.end(), {corners[k].x, corners[k].y, corners[k].z, uvs[k].x, uvs[k].y,
                                                 c.r, c.g, c.b, c.a});
            }
            ++s_stats.particles;
        }
        if (vertices.empty()) continue;
        Material& material = system->IsAdditive() ? *r.particleAdditive : *r.particleAlpha;
        if (Shader::BuildsDeferred() && !material.GetShader()->IsBuilt()) continue;
        const std::shared_ptr<Texture>& texture =
            system->GetTexture() ? system->GetTexture() : (system->IsSquare() ? r.white : r.softDot);
        // Both particle materials are shared between systems, so the texture must be set before
        // each Apply or the previous system's would remain.
        material.SetTexture("_MainTex", texture);
        material.Apply();
        programs.Prepare(*material.GetShader());
        glBindVertexArray(r.particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, r.particleVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)),
                     vertices.data(), GL_STREAM_DRAW);
        // Ten particles make 540 floats, hence 60 vertices.
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size() / 9));
        ++s_stats.drawCalls;
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

FrameUniforms MakeFrame(World& world, const Camera& camera, float aspect) {
    FrameUniforms frame;
    frame.viewProj = camera.ViewProjection(aspect);
    frame.inverseViewProj = glm::inverse(frame.viewProj);
    frame.cameraPos = camera.GetTransform().Position();
    const Light* light = Light::Main();
    // The main light may belong to another world; this world then gets the default direction,
    // white light and shadow strength below.
    if (light && &light->GetWorld() != &world) light = nullptr;
    frame.lightDir = light ? light->Direction() : glm::normalize(glm::vec3(0.3f, -1.0f, 0.4f));
    frame.lightColor = light ? ToVec3(light->GetColor()) * light->Intensity() : glm::vec3(1.0f);
    frame.shadowStrength = light ? light->ShadowStrength() : 0.45f;
    std::vector<std::pair<float, glm::vec4>> casters;
    // Neither frustum nor camera layers are checked here, since an object out of view can still
    // shade something in view.
    for (Renderable* r : Renderable::EnabledIn(world)) {
        if (!r->CastsShadow()) continue;
        const std::shared_ptr<Mesh> mesh = r->GetMesh();
        if (!mesh) continue;
        const glm::mat4 model = r->GetTransform().WorldMatrix();
        const Bounds& b = mesh->GetBounds();
        const glm::vec3 center = glm::vec3(model * glm::vec4(b.Center(), 1.0f));
        const glm::vec3 e = b.Extents();
        // Uses the largest half extent, not the diagonal: extents (1, 2, 0.5) at scale 2 give
        // radius 4.
        const float radius = std::max({e.x, e.y, e.z}) * MaxScale(model);
        casters.emplace_back(glm::length(center - frame.cameraPos), glm::vec4(center, radius));
    }
    // Nearest first, so that the cut to kMaxShadowCasters drops the shadows farthest from the
    // camera.
    std::sort(casters.begin(), casters.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < casters.size() && i < kMaxShadowCasters; ++i)
        frame.casters.push_back(casters[i].second);
    return frame;
}

}  // namespace

void Renderer::Install(World& world) {
    world.AddStageHook(FrameStage::Render, [](World& w) { DrawToWindow(w); });
}

void Renderer::DrawToWindow(World& world) {
    const GlContext* context = GlContext::Current();
    // Without a context there is nothing to draw into, and the last statistics stay as they were.
    if (!context) return;
    const glm::ivec2 size = context->DrawableSize();
    DrawWorld(world, size.x, size.y);
}

const RenderStats& Renderer::LastStats() {
    return s_stats;
}

void Renderer::DrawWorld(World& world, int width, int height, RenderTarget* target) {
    if (!target && !GlContext::DrawsIntoWindow()) return;
    s_stats = RenderStats{};
    std::vector<Camera*> cameras;
    // Keeps the order of the enabled list, so later cameras draw over earlier ones.
    for (Camera* camera : Camera::AllEnabled()) {
        if (&camera->GetWorld() == &world) cameras.push_back(camera);
    }
    if (cameras.empty()) {
        // With no camera the output is cleared to black, so an old picture does not stay on
        // screen.
        target ? target->Bind() : RenderTarget::BindScreen(width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    for (Camera* camera : cameras) DrawCamera(world, *camera, width, height, target);
}

void Renderer::DrawCamera(World& world, Camera& camera, int width, int height, RenderTarget* target) {
    // An empty size, as a minimised window can have, would make the aspect ratio below divide by
    // zero.
    if (width <= 0 || height <= 0) return;
    if (!target && !GlContext::DrawsIntoWindow()) return;
    ++s_stats.cameras;
    const auto prepareStart = std::chrono::steady_clock::now();
    if (target) {
        // Bind takes the viewport from the target, while width and height set the aspect ratio and
        // the mesh detail, so the two sizes should agree.
        target->Bind();
    } else {
        RenderTarget::BindScreen(width, height);
    }
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    const RenderSettingsValues& settings = RenderSettings::Current();
    // The sky mode also clears to the fog colour, which is what shows if DrawSky returns early
    // because its shader is not built yet.
    const Color clear = camera.Clear() == CameraClear::Color ? camera.ClearColor() : settings.fogColor;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    // Depth is cleared in each mode, so a DepthOnly camera draws on top of the picture already
    // there.
    glClear((camera.Clear() == CameraClear::DepthOnly ? 0 : GL_COLOR_BUFFER_BIT) | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Meshes wind cross(b - a, c - a) outward in the left-handed world, which is clockwise on screen.
    glFrontFace(GL_CW);

    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const FrameUniforms frame = MakeFrame(world, camera, aspect);
    ProgramState programs(frame);
    const Frustum frustum(frame.viewProj);
    const glm::vec3 forward = camera.GetTransform().Forward();
    Material* fallback = Shared().defaultMaterial.get();
    // Pixels one world unit spans at a distance of one unit straight ahead.
    const float pixelsPerUnit = camera.ProjectionMatrix(aspect)[1][1] * 0.5f * static_cast<float>(height);

    std::vector<DrawItem> opaque, transparent;
    for (Renderable* r : Renderable::EnabledIn(world)) {
        if (!camera.Sees(r->Object().Layer())) continue;
        const std::shared_ptr<Mesh> mesh = r->GetMesh();
        if (!mesh || mesh->Indices().empty()) continue;
        const glm::mat4 model = r->GetTransform().WorldMatrix();
        const Bounds& b = mesh->GetBounds();
        const glm::vec3 center = glm::vec3(model * glm::vec4(b.Center(), 1.0f));
        // The half diagonal encloses the whole box, as culling needs; the size on screen uses the
        // largest half extent instead.
        const float radius = glm::length(b.Extents()) * MaxScale(model);
        if (!frustum.SphereVisible(center, radius)) {
            ++s_stats.meshesCulled;
            continue;
        }
        Material* material = r->GetMaterial() ? r->GetMaterial().get() : fallback;
        // Distance along the view direction, not straight to the eye, which is the measure that
        // perspective divides by.
        const float depth = glm::dot(center - frame.cameraPos, forward);
        const float extent = std::max({b.Extents().x, b.Extents().y, b.Extents().z}) * MaxScale(model);
        const std::shared_ptr<Mesh> drawn = r->GetMeshForScreenSize(ScreenSpan(extent, depth, pixelsPerUnit));
        // Culling and size come from the full mesh; it is also drawn when the coarser form is null
        // or has no indices.
        Mesh* shown = drawn && !drawn->Indices().empty() ? drawn.get() : mesh.get();
        // The inverse transpose keeps normals perpendicular to the surface when the scale differs
        // between axes.
        DrawItem item{r,     shown,  material, model, glm::inverseTranspose(glm::mat3(model)),
                      depth, center, radius};
        (material->IsTransparent() ? transparent : opaque).push_back(item);
    }
    // Queue comes first because it is a requested order; the pointer comparisons after it just
    // bring equal shaders, materials and meshes together, which saves state changes and forms the
    // runs DrawItems looks for.
    std::sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.material->Queue() != b.material->Queue()) return a.material->Queue() < b.material->Queue();
        if (a.material->GetShader() != b.material->GetShader())
            return a.material->GetShader() < b.material->GetShader();
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;  // copies of a mesh go in one instanced draw
        return a.viewDepth < b.viewDepth;              // front to back saves shading hidden pixels
    });
    // Within a queue the farthest goes first, because blending needs the background in place;
    // shader and mesh are ignored even if that means more state changes.
    std::sort(transparent.begin(), transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.material->Queue() != b.material->Queue()) return a.material->Queue() < b.material->Queue();
        return a.viewDepth > b.viewDepth;
    });
    // Covers setup, culling and sorting on the CPU, without the draws below, and adds up over the
    // cameras.
    s_stats.prepareSeconds +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - prepareStart).count();
    DrawItems(opaque, programs, true);
    if (camera.Clear() == CameraClear::Sky) DrawSky(programs);
    DrawItems(transparent, programs, false);  // back to front, one by one
    DrawParticles(world, camera, programs);
    // Hand the UI (drawn next) GL's default state rather than ours.
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glFrontFace(GL_CCW);
    glDepthMask(GL_TRUE);
    // Unbinding keeps later vertex setup from changing the last vertex array used here.
    glBindVertexArray(0);
}

}  // namespace engine
