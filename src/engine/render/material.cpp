/*
 * Builds materials from JSON and turns them into GL state at draw time. Load goes through
 * Resources to the registered loader, which hands the parsed file to FromJson; that reads each
 * section, reports errors against the file and key, and fills the material through its ordinary
 * setters. Textures and values are stored by uniform name without checking them against the
 * shader. Apply later walks the shader's own uniforms and looks each one up, so a name the shader
 * lacks has no effect.
 */
#include "engine/render/material.h"

#include <algorithm>
#include <optional>

#include "engine/data/data_error.h"
#include "engine/data/enum_names.h"
#include "engine/data/json_number.h"
#include "engine/data/object_reader.h"
#include "engine/data/resources.h"
#include "engine/render/gl_context.h"

namespace engine {
namespace {

// One white texture serves every unset sampler; it is made again when the context generation
// changes, since a texture lives only as long as its context.
std::shared_ptr<Texture> WhiteTexture() {
    static std::shared_ptr<Texture> white;
    static std::uint64_t generation = 0;
    if (!white || generation != GlContext::Generation()) {
        white = Texture::Solid(Color::White());
        generation = GlContext::Generation();
    }
    return white;
}

constexpr EnumName<BlendMode> kBlendNames[] = {
    {"opaque", BlendMode::Opaque}, {"alpha", BlendMode::Alpha}, {"additive", BlendMode::Additive}};
constexpr EnumName<CullMode> kCullNames[] = {
    {"back", CullMode::Back}, {"front", CullMode::Front}, {"none", CullMode::None}};

// A number that a float can hold (1e39 would become infinity in the shader).
float ReadFloat(const nlohmann::json& value, const ReadContext& ctx, const char* expected) {
    // The dereference below relies on Fail not returning.
    const std::optional<float> number = RealNumber<float>(value);
    if (!number) ctx.Fail(expected, value);
    return *number;
}

// Missing components stay zero: 0.5 becomes (0.5, 0, 0, 0) and [4, 4] becomes (4, 4, 0, 0).
glm::vec4 ReadVector(const nlohmann::json& value, const ReadContext& ctx) {
    constexpr const char* kExpected = "expected 1 to 4 numbers that a float can hold";
    if (value.is_number()) return glm::vec4(ReadFloat(value, ctx, kExpected), 0, 0, 0);
    if (!value.is_array() || value.empty() || value.size() > 4) ctx.Fail("expected 1 to 4 numbers", value);
    glm::vec4 out(0.0f);
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number()) ctx.Fail("expected 1 to 4 numbers", value);
        out[static_cast<int>(i)] = ReadFloat(value[i], ctx, kExpected);
    }
    return out;
}

// A lone number is refused here although ReadVector takes one. Array components are not limited to
// 0..1, so brighter colours pass through.
glm::vec4 ReadColor(const nlohmann::json& value, const ReadContext& ctx) {
    if (value.is_string()) {
        if (auto c = Color::FromHex(value.get<std::string>())) return c->ToVec4();
        ctx.Fail("expected \"#RRGGBB\" or \"#RRGGBBAA\"", value);
    }
    if (!value.is_array() || value.size() < 3 || value.size() > 4)
        ctx.Fail("expected [r, g, b(, a)] or \"#RRGGBB\"", value);
    glm::vec4 out = ReadVector(value, ctx);
    // ReadVector left the fourth component at 0, which would make a three-part colour fully
    // transparent.
    if (value.size() == 3) out.w = 1.0f;
    return out;
}

// Calls `read(name, value, ctx)` for each entry of a "name: value" section, with the field
// named "section.name".
template <class F>
void ForEachEntry(const ObjectReader& top, const char* section, F&& read) {
    if (!top.Has(section)) return;
    const nlohmann::json& entries = top.Get(section);
    if (!entries.is_object()) top.Fail(section, "expected an object of name: value", entries);
    for (const auto& [name, value] : entries.items()) {
        // Set before `read` runs, so a failure inside it names this entry.
        top.Context().field = top.FieldOf(section) + "." + name;
        read(name, value, top.Context());
    }
}

}  // namespace

Material::Material(std::shared_ptr<Shader> shader) : m_shader(std::move(shader)) {}

void Material::RegisterLoader() {
    Resources::SetLoader<Material>([](const std::string& path) {
        const std::string file = path.ends_with(".json") ? path : path + ".json";
        return FromJson(Resources::LoadJson(file), file);
    });
}

std::shared_ptr<Material> Material::Load(const std::string& relativePath) {
    // The static runs the registration once, on the first call, so the loader is in place before
    // Resources is asked for a material.
    static const bool registered = (RegisterLoader(), true);
    (void)registered;
    return Resources::Load<Material>(relativePath);
}

// Each call makes a new material; caching is left to Load. Floats, vectors and colours share one
// map, so a name given in several sections keeps the one read last: colours win over vectors, and
// vectors over floats.
std::shared_ptr<Material> Material::FromJson(const nlohmann::json& json, const std::string& file) {
    ReadContext ctx;
    ctx.file = file;
    const ObjectReader top(
        json, ctx, "",
        {"version", "shader", "textures", "floats", "vectors", "colors", "blend", "cull", "queue"});
    top.Version();
    if (!top.Get("shader").is_string()) top.Fail("shader", "expected a shader name");
    std::shared_ptr<Shader> shader;
    try {
        shader = Shader::Find(top.Get("shader").get<std::string>());
    } catch (const DataError& e) {
        // Raised again through the reader so that the message points at this material's key and
        // not only at the shader.
        top.Fail("shader", e.what());
    }
    auto material = std::make_shared<Material>(shader);
    ForEachEntry(top, "textures", [&](const std::string& name, const nlohmann::json& value, ReadContext& at) {
        if (!value.is_string()) at.Fail("expected a texture path", value);
        try {
            material->SetTexture(name, Texture::Load(value.get<std::string>()));
        } catch (const DataError& e) {
            at.Fail(e.what());
        }
    });
    ForEachEntry(top, "floats", [&](const std::string& name, const nlohmann::json& value, ReadContext& at) {
        if (!value.is_number()) at.Fail("expected a number", value);
        material->SetFloat(name, ReadFloat(value, at, "expected a number that a float can hold"));
    });
    ForEachEntry(top, "vectors", [&](const std::string& name, const nlohmann::json& value, ReadContext& at) {
        material->SetVector(name, ReadVector(value, at));
    });
    ForEachEntry(top, "colors", [&](const std::string& name, const nlohmann::json& value, ReadContext& at) {
        material->SetVector(name, ReadColor(value, at));
    });
    if (top.Has("blend")) {
        BlendMode blend = BlendMode::Opaque;
        // ReadEnum reports through the context, whose field may still name the last entry of a
        // section.
        ctx.field = "blend";
        ReadEnum<BlendMode>(top.Get("blend"), blend, ctx, kBlendNames, EnumNumbers::Refused, true);
        material->SetBlend(blend);
    }
    if (top.Has("cull")) {
        CullMode cull = CullMode::Back;
        ctx.field = "cull";
        ReadEnum<CullMode>(top.Get("cull"), cull, ctx, kCullNames, EnumNumbers::Refused, true);
        material->SetCull(cull);
    }
    // Read after the blend mode because SetBlend can move the queue. With "alpha" and a queue of
    // 2500, SetBlend first sets 3000 and this then sets 2500, so the file's number wins.
    if (top.Has("queue")) {
        const nlohmann::json& value = top.Get("queue");
        // A number written as 2000.0 is refused too, as JSON parsing makes it a float.
        const std::optional<int> queue = value.is_number_integer() ? WholeNumber<int>(value) : std::nullopt;
        if (!queue) top.Fail("queue", "expected a whole number that an int can hold", value);
        material->SetQueue(*queue);
    }
    return material;
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
    m_shader = std::move(shader);
}

void Material::SetTexture(const std::string& name, std::shared_ptr<Texture> texture) {
    if (!texture) {
        m_textures.erase(name);
        return;
    }
    m_textures[name] = std::move(texture);
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& name) const {
    auto it = m_textures.find(name);
    return it == m_textures.end() ? nullptr : it->second;
}

float Material::GetFloat(const std::string& name, float fallback) const {
    auto it = m_values.find(name);
    // For a name set as a vector or colour this is its first component.
    return it == m_values.end() ? fallback : it->second.x;
}

glm::vec4 Material::GetVector(const std::string& name, const glm::vec4& fallback) const {
    auto it = m_values.find(name);
    return it == m_values.end() ? fallback : it->second;
}

Color Material::GetColor(const std::string& name, const Color& fallback) const {
    auto it = m_values.find(name);
    if (it == m_values.end()) return fallback;
    return {it->second.x, it->second.y, it->second.z, it->second.w};
}

// Moves the queue only when it is on the wrong side of kTransparentQueue. Alpha at 2000 goes to
// 3000 but at 3100 stays; opaque at 3100 goes back to 2000 but at 2500 stays. A queue set by hand
// must therefore be set after the blend mode.
void Material::SetBlend(BlendMode blend) {
    m_blend = blend;
    if (blend != BlendMode::Opaque && m_queue < kTransparentQueue) m_queue = kTransparentQueue;
    if (blend == BlendMode::Opaque && m_queue >= kTransparentQueue) m_queue = kOpaqueQueue;
}

// The shader is made current first because uniform calls act on the program in use. Units are
// handed out from 0 in sampler order, which Graphics relies on to replace "_MainTex". The depth
// test is left as the caller set it.
int Material::Apply() const {
    m_shader->Use();
    int unit = 0;
    for (const Shader::SamplerUniform& sampler : m_shader->Samplers()) {
        auto it = m_textures.find(sampler.name);
        (it == m_textures.end() ? *WhiteTexture() : *it->second).Bind(unit);
        glUniform1i(sampler.location, unit);
        ++unit;
    }
    // A uniform that is neither set here nor named with an underscore keeps the value its program
    // last received.
    for (const Shader::ValueUniform& uniform : m_shader->Values()) {
        auto it = m_values.find(uniform.name);
        if (it != m_values.end()) {
            m_shader->SetValue(uniform, it->second);
        } else if (uniform.name.rfind("_", 0) == 0) {
            // Only material-style names (leading underscore) fall back; engine uniforms
            // such as u_model are set by the caller after Apply.
            m_shader->SetValue(uniform, uniform.fallback);
        }
    }
    switch (m_blend) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that drawing over an opaque target keeps it opaque: 0.5
            // over 1 gives 0.5 + 1 × 0.5 = 1, where the colour factors would give 0.25 + 0.5 =
            // 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            // Blended surfaces are still tested against depth but don't write it, so they can't
            // hide others drawn after them.
            glDepthMask(GL_FALSE);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            glDepthMask(GL_FALSE);
            break;
    }
    if (m_cull == CullMode::None) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        // glCullFace names the side that is thrown away, not the one that is kept.
        glCullFace(m_cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    return unit;
}

}  // namespace engine
