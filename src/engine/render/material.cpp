#include "engine/render/material.h"

#include <algorithm>
#include <optional>

#include "engine/data/data_error.h"
#include "engine/data/json_number.h"
#include "engine/data/resources.h"
#include "engine/render/gl_context.h"

namespace engine {
namespace {

std::shared_ptr<Texture> WhiteTexture() {
    static std::shared_ptr<Texture> white;
    static std::uint64_t generation = 0;
    if (!white || generation != GlContext::Generation()) {
        white = Texture::Solid(Color::White());
        generation = GlContext::Generation();
    }
    return white;
}

[[noreturn]] void Fail(const std::string& file, const std::string& key, const std::string& message) {
    throw DataError(file + ": " + key + ": " + message);
}

// A number that a float can hold (1e39 would become infinity in the shader).
float ReadFloat(const nlohmann::json& value, const std::string& file, const std::string& key,
                const char* expected) {
    const std::optional<float> number = RealNumber<float>(value);
    if (!number) Fail(file, key, std::string(expected) + ", got " + value.dump());
    return *number;
}

glm::vec4 ReadVector(const nlohmann::json& value, const std::string& file, const std::string& key) {
    constexpr const char* kExpected = "expected 1 to 4 numbers that a float can hold";
    if (value.is_number()) return glm::vec4(ReadFloat(value, file, key, kExpected), 0, 0, 0);
    if (!value.is_array() || value.empty() || value.size() > 4)
        Fail(file, key, "expected 1 to 4 numbers, got " + value.dump());
    glm::vec4 out(0.0f);
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number()) Fail(file, key, "expected 1 to 4 numbers, got " + value.dump());
        out[static_cast<int>(i)] = ReadFloat(value[i], file, key, kExpected);
    }
    return out;
}

glm::vec4 ReadColor(const nlohmann::json& value, const std::string& file, const std::string& key) {
    if (value.is_string()) {
        if (auto c = Color::FromHex(value.get<std::string>())) return c->ToVec4();
        Fail(file, key, "expected \"#RRGGBB\" or \"#RRGGBBAA\", got " + value.dump());
    }
    if (!value.is_array() || value.size() < 3 || value.size() > 4) {
        Fail(file, key, "expected [r, g, b(, a)] or \"#RRGGBB\", got " + value.dump());
    }
    glm::vec4 out = ReadVector(value, file, key);
    if (value.size() == 3) out.w = 1.0f;
    return out;
}

const nlohmann::json& Section(const nlohmann::json& json, const char* name, const std::string& file) {
    static const nlohmann::json empty = nlohmann::json::object();
    if (!json.contains(name)) return empty;
    const nlohmann::json& section = json[name];
    if (!section.is_object()) Fail(file, name, "expected an object of name: value, got " + section.dump());
    return section;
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
    static const bool registered = (RegisterLoader(), true);
    (void)registered;
    return Resources::Load<Material>(relativePath);
}

std::shared_ptr<Material> Material::FromJson(const nlohmann::json& json, const std::string& file) {
    if (!json.is_object()) Fail(file, "(top)", "expected an object");
    static const char* known[] = {"shader", "textures", "floats", "vectors",
                                  "colors", "blend",    "cull",   "queue"};
    for (const auto& [key, value] : json.items()) {
        if (std::find(std::begin(known), std::end(known), key) == std::end(known))
            Fail(file, key, "unknown key");
    }
    if (!json.contains("shader") || !json["shader"].is_string())
        Fail(file, "shader", "expected a shader name");
    std::shared_ptr<Shader> shader;
    try {
        shader = Shader::Find(json["shader"].get<std::string>());
    } catch (const DataError& e) {
        Fail(file, "shader", e.what());
    }
    auto material = std::make_shared<Material>(shader);
    for (const auto& [name, value] : Section(json, "textures", file).items()) {
        if (!value.is_string())
            Fail(file, "textures." + name, "expected a texture path, got " + value.dump());
        try {
            material->SetTexture(name, Texture::Load(value.get<std::string>()));
        } catch (const DataError& e) {
            Fail(file, "textures." + name, e.what());
        }
    }
    for (const auto& [name, value] : Section(json, "floats", file).items()) {
        if (!value.is_number()) Fail(file, "floats." + name, "expected a number, got " + value.dump());
        material->SetFloat(
            name, ReadFloat(value, file, "floats." + name, "expected a number that a float can hold"));
    }
    for (const auto& [name, value] : Section(json, "vectors", file).items()) {
        material->SetVector(name, ReadVector(value, file, "vectors." + name));
    }
    for (const auto& [name, value] : Section(json, "colors", file).items()) {
        material->SetVector(name, ReadColor(value, file, "colors." + name));
    }
    if (json.contains("blend")) {
        const std::string blend = json["blend"].is_string() ? json["blend"].get<std::string>() : "";
        if (blend == "opaque") {
            material->SetBlend(BlendMode::Opaque);
        } else if (blend == "alpha") {
            material->SetBlend(BlendMode::Alpha);
        } else if (blend == "additive") {
            material->SetBlend(BlendMode::Additive);
        } else {
            Fail(file, "blend",
                 "expected \"opaque\", \"alpha\" or \"additive\", got " + json["blend"].dump());
        }
    }
    if (json.contains("cull")) {
        const std::string cull = json["cull"].is_string() ? json["cull"].get<std::string>() : "";
        if (cull == "back") {
            material->SetCull(CullMode::Back);
        } else if (cull == "front") {
            material->SetCull(CullMode::Front);
        } else if (cull == "none") {
            material->SetCull(CullMode::None);
        } else {
            Fail(file, "cull", "expected \"back\", \"front\" or \"none\", got " + json["cull"].dump());
        }
    }
    if (json.contains("queue")) {
        const std::optional<int> queue =
            json["queue"].is_number_integer() ? WholeNumber<int>(json["queue"]) : std::nullopt;
        if (!queue)
            Fail(file, "queue", "expected a whole number that an int can hold, got " + json["queue"].dump());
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

void Material::SetBlend(BlendMode blend) {
    m_blend = blend;
    if (blend != BlendMode::Opaque && m_queue < kTransparentQueue) m_queue = kTransparentQueue;
    if (blend == BlendMode::Opaque && m_queue >= kTransparentQueue) m_queue = kOpaqueQueue;
}

int Material::Apply() const {
    m_shader->Use();
    int unit = 0;
    for (const Shader::SamplerUniform& sampler : m_shader->Samplers()) {
        auto it = m_textures.find(sampler.name);
        (it == m_textures.end() ? *WhiteTexture() : *it->second).Bind(unit);
        glUniform1i(sampler.location, unit);
        ++unit;
    }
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
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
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
        glCullFace(m_cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    return unit;
}

}  // namespace engine
