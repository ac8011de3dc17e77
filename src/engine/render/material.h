#pragma once
// How a surface is drawn: a shader with named texture, float and vector (colour)
// properties, plus blending and culling. Copying a material copies every property;
// textures are shared between the copies, as a material only refers to them.
//
// Files under assets/Materials look like
//   {"shader": "Lit", "textures": {"_MainTex": "Textures/Snow.png"},
//    "floats": {"_Glossiness": 0.2}, "vectors": {"_MainTex_ST": [4, 4, 0, 0]},
//    "colors": {"_Color": "#FFFFFF"}, "blend": "opaque", "cull": "back", "queue": 2000}
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/color.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {

enum class BlendMode { Opaque, Alpha, Additive };
enum class CullMode { Back, Front, None };

class Material {
public:
    static constexpr int kOpaqueQueue = 2000;
    static constexpr int kTransparentQueue = 3000;

    explicit Material(std::shared_ptr<Shader> shader);     // no properties yet: the shader's defaults show
    Material(const Material& other) = default;             // every property, same shader, shared textures
    Material& operator=(const Material& other) = default;  // as the copy constructor

    // Loads "Materials/Name(.json)" through Resources (cached, so shared by its users).
    static std::shared_ptr<Material> Load(const std::string& relativePath);
    static void RegisterLoader();  // lets fields of type shared_ptr<Material> name "Materials/Name"
    // Builds a material from its JSON; errors name `fileName` and the offending key.
    static std::shared_ptr<Material> FromJson(const nlohmann::json& json, const std::string& fileName);

    const std::shared_ptr<Shader>& GetShader() const { return m_shader; }  // never null
    void SetShader(std::shared_ptr<Shader> shader);                        // keeps the properties

    void SetTexture(const std::string& name, std::shared_ptr<Texture> texture);  // null removes it
    std::shared_ptr<Texture> GetTexture(const std::string& name) const;          // null when unset
    bool HasTexture(const std::string& name) const { return m_textures.contains(name); }

    // Values by uniform name; a float is a vector (x, 0, 0, 0) and colours are vectors too,
    // so a getter returns `fallback` only when the name was never set.
    void SetFloat(const std::string& name, float value) { m_values[name] = glm::vec4(value, 0, 0, 0); }
    float GetFloat(const std::string& name, float fallback = 0.0f) const;
    void SetVector(const std::string& name, const glm::vec4& value) { m_values[name] = value; }
    glm::vec4 GetVector(const std::string& name, const glm::vec4& fallback = glm::vec4(0.0f)) const;
    void SetColor(const std::string& name, const Color& color) { m_values[name] = color.ToVec4(); }
    Color GetColor(const std::string& name, const Color& fallback = Color::White()) const;
    bool HasValue(const std::string& name) const { return m_values.contains(name); }

    // Blending, face culling and draw order (see kOpaqueQueue / kTransparentQueue).
    BlendMode Blend() const { return m_blend; }
    void SetBlend(BlendMode blend);  // also moves the queue to transparent for a blended mode
    CullMode Cull() const { return m_cull; }
    void SetCull(CullMode cull) { m_cull = cull; }
    int Queue() const { return m_queue; }  // draw order; 3000 and above draw after opaque, back to front
    void SetQueue(int queue) { m_queue = queue; }
    bool IsTransparent() const { return m_queue >= kTransparentQueue; }

    // Binds the shader, every texture (white where unset) and every value (the shader's
    // default where unset) and the blend/cull/depth state. Returns the next free texture unit.
    int Apply() const;

private:
    std::shared_ptr<Shader> m_shader;
    std::map<std::string, std::shared_ptr<Texture>> m_textures;
    std::map<std::string, glm::vec4> m_values;
    BlendMode m_blend = BlendMode::Opaque;
    CullMode m_cull = CullMode::Back;
    int m_queue = kOpaqueQueue;
};

}  // namespace engine
