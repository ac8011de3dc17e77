#pragma once
// A linked GLSL program: vertex and fragment stage, compiled from files under
// assets/Shaders or from source text, with uniforms set by name.
//
// Shader files carry no #version line: the loader prepends the desktop (330 core) or the
// phone (300 es) header, so one file serves both. A line `#include "Name.glsl"` pulls in
// a file from assets/Shaders; compile errors name the file and line they come from.
// GLSL ES has no uniform initialisers, so a material property's default is written as a
// comment line `//@default _Color 1 1 1 1`, read by the loader.
#include <epoxy/gl.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Shader {
public:
    struct Stage {
        std::string source;              // GLSL body without #version
        std::vector<std::string> files;  // error messages name files[n] for source string n
    };
    struct SamplerUniform {
        std::string name;
        GLint location;
    };
    struct ValueUniform {  // an active uniform that is not a texture
        std::string name;
        GLint location;
        GLenum type;         // GL_FLOAT, GL_FLOAT_VEC4, GL_FLOAT_MAT4, GL_INT, ...
        glm::vec4 fallback;  // from a `//@default name x y z w` line of the files, else zero
    };

    // Compiles and links at once when a GL context is current (throwing DataError naming
    // file and line for any GLSL error); without one (logic tests, tools) it keeps the
    // sources and builds on first use.
    Shader(std::string name, const Stage& vertex, const Stage& fragment);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Loads "Shaders/<name>.vert" and "Shaders/<name>.frag" (cached through Resources).
    static std::shared_ptr<Shader> Find(const std::string& name);
    static void RegisterLoader();  // lets fields of type shared_ptr<Shader> name "Shaders/Name"
    // Reads a shader file with its includes expanded, for callers that build a Stage.
    static Stage ReadStage(const std::string& relativePath);
    // The text put before every stage (version line and precision) on this platform.
    static const std::string& Preamble();

    // Start-up: while builds are deferred, shaders made with a context current wait for
    // BuildDeferred instead of compiling at once, so the first frame is shown sooner; the
    // renderer skips what they would draw (the first frame is the opaque start overlay).
    static void SetBuildsDeferred(bool deferred);
    static bool BuildsDeferred();
    // Builds every waiting shader now; returns how many. Throws DataError as a build does.
    static int BuildDeferred();
    // Loads and builds every vertex/fragment pair under Shaders/, so no later first draw
    // (a level's lava, water, sky) stops a frame to compile; returns how many it loaded.
    static int LoadAll();
    // LoadAll a pair at a time, one call a frame during the start fade: builds the next pair
    // in name order and returns false once every pair is built.
    static bool LoadNextFile();

    // The same program with BlobShadow in Lighting.glsl compiled out (NO_BLOB_SHADOWS), for
    // draws no caster reaches: a software rasterizer pays for the caster loop on every pixel
    // even when it runs no turn. This shader itself when it has no blob shadows; made once.
    const std::shared_ptr<Shader>& WithoutShadows() const;

    const std::string& Name() const { return m_name; }
    bool IsBuilt() const;    // linked in the current context
    GLuint Program() const;  // builds the program if it was deferred
    void Use() const;        // binds the program; uniforms below set the bound program

    GLint Location(const std::string& uniform) const;  // -1 when absent; cached
    bool Has(const std::string& uniform) const { return Location(uniform) >= 0; }
    const std::vector<SamplerUniform>& Samplers() const;  // texture uniforms
    const std::vector<ValueUniform>& Values() const;      // other uniforms
    // Sets a float or vector uniform from four floats, as its type needs (ints truncate).
    void SetValue(const ValueUniform& uniform, const glm::vec4& value) const;

    // Setters: Use() first. A uniform the program does not have is ignored.
    void SetInt(const std::string& uniform, int value) const;
    void SetFloat(const std::string& uniform, float value) const;
    void SetVec2(const std::string& uniform, const glm::vec2& value) const;
    void SetVec3(const std::string& uniform, const glm::vec3& value) const;
    void SetVec4(const std::string& uniform, const glm::vec4& value) const;
    void SetMat3(const std::string& uniform, const glm::mat3& value) const;
    void SetMat4(const std::string& uniform, const glm::mat4& value) const;

private:
    void Build() const;
    void CollectUniforms(const std::string& sources) const;

    std::string m_name;
    Stage m_vertex;
    Stage m_fragment;
    mutable GLuint m_program = 0;
    mutable std::uint64_t m_generation = 0;
    mutable std::unordered_map<std::string, GLint> m_locations;
    mutable std::vector<SamplerUniform> m_samplers;
    mutable std::vector<ValueUniform> m_values;
    mutable std::shared_ptr<Shader> m_withoutShadows;
};

}  // namespace engine
