/*
 * Turns shader files or source text into linked programs and looks after their uniforms. ReadStage
 * expands includes, the constructor keeps both sources, and Build compiles, links and lists the
 * active uniforms. Building is lazy: Program, Samplers and Values each call Build, which does
 * nothing while the program belongs to the current context generation and starts afresh after a
 * context change. A shared waiting list holds shaders made while builds are deferred. Uniform
 * setters act on the bound program, so Use has to come first.
 */
#include "engine/render/shader.h"

#include <algorithm>
#include <filesystem>
#include <glm/gtc/type_ptr.hpp>
#include <regex>
#include <sstream>

#include "engine/data/data_error.h"
#include "engine/data/resources.h"
#include "engine/render/gl_context.h"

namespace engine {
namespace {

constexpr int kMaxIncludeDepth = 8;

// Shared by all shaders. The pointers own nothing, so a shader takes itself off the list when it
// is destroyed.
struct Deferred {
    bool deferred = false;
    std::vector<const Shader*> waiting;  // made while deferred, not built yet
};

Deferred& DeferredState() {
    static Deferred state;
    return state;
}

// Expands includes; every file gets a source-string number so GL errors can be mapped
// back to the file they came from through `#line`.
void Expand(const std::string& relativePath, int depth, std::vector<std::string>& files, std::string& out) {
    // The root file has depth 0, so a chain of nine files passes and a tenth throws. A file that
    // includes itself ends here instead of recursing without end.
    if (depth > kMaxIncludeDepth) throw DataError(relativePath + ": includes nested too deep (a cycle?)");
    // The number is the file's position in `files`, which is how MapLog finds the name again. A
    // file included twice is expanded twice and gets two numbers.
    const int index = static_cast<int>(files.size());
    files.push_back(relativePath);
    std::istringstream in(Resources::ReadText(relativePath));
    static const std::regex includeLine(R"(^\s*#\s*include\s+\"([A-Za-z0-9_./-]+)\"\s*$)");
    std::string line;
    int lineNumber = 0;
    out += "#line 1 " + std::to_string(index) + "\n";
    while (std::getline(in, line)) {
        ++lineNumber;
        std::smatch match;
        // The pattern must match the whole line, so an include with anything but blanks after the
        // closing quote is passed on to GLSL as it stands.
        if (!std::regex_match(line, match, includeLine)) {
            out += line + "\n";
            continue;
        }
        const std::string included = match[1].str();
        if (included.find("..") != std::string::npos) {
            throw DataError(relativePath + ":" + std::to_string(lineNumber) +
                            ": include leaves the Shaders folder");
        }
        Expand("Shaders/" + included, depth + 1, files, out);
        out += "#line " + std::to_string(lineNumber + 1) + " " + std::to_string(index) + "\n";
    }
}

// Mesa and most drivers report "S:L(C): message" with S the source-string number.
std::string MapLog(const std::string& log, std::vector<std::string> files) {
    // `files` is a copy, so the placeholder stays local, and front() below has an entry even for
    // inline source.
    if (files.empty()) files.push_back("(inline shader)");
    static const std::regex located(R"(^(?:ERROR: )?(\d+):(\d+)(?:\(\d+\))?:\s*(.*)$)");
    std::istringstream in(log);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        std::smatch m;
        // With files[1] as Shaders/Lighting.glsl, "1:7(3): error: x" becomes
        // "Shaders/Lighting.glsl:7: error: x". Source numbers beyond the list, and lines in
        // another format, are put down to the first file.
        if (std::regex_match(line, m, located)) {
            const std::size_t source = std::stoul(m[1].str());
            const std::string file = source < files.size() ? files[source] : files.front();
            out += file + ":" + m[2].str() + ": " + m[3].str() + "\n";
        } else {
            out += files.front() + ": " + line + "\n";
        }
    }
    return out;
}

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // The length counts the closing NUL and is 0 when there is no log; at least one byte keeps the
    // buffer valid, and the NUL is cut off below.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, log.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
    return log;
}

GLuint Compile(GLenum type, const Shader::Stage& stage) {
    const GLuint shader = glCreateShader(type);
    // Expanded files start with their own #line. Other text gets one here, so that the preamble's
    // lines do not shift the reported numbers.
    const bool numbered = stage.source.rfind("#line", 0) == 0;
    const std::string full = Shader::Preamble() + (numbered ? "" : "#line 1 0\n") + stage.source;
    const char* text = full.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    // The log goes away with the shader object, so it is read before the delete.
    const std::string log = InfoLog(shader, false);
    glDeleteShader(shader);
    throw DataError(MapLog(log, stage.files) + "(shader did not compile)");
}

}  // namespace

// GLSL wants #version ahead of all other code, so Compile puts this text before even the #line
// directive.
const std::string& Shader::Preamble() {
#ifdef SNOWROLL_GLES
    static const std::string text = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
#else
    static const std::string text = "#version 330 core\n";
#endif
    return text;
}

Shader::Stage Shader::ReadStage(const std::string& relativePath) {
    Stage stage;
    Expand(relativePath, 0, stage.files, stage.source);
    return stage;
}

// The sources are copied because a build may come much later, or again in a new context. Without a
// context the shader does not join the waiting list; its first use builds it.
Shader::Shader(std::string name, const Stage& vertex, const Stage& fragment)
    : m_name(std::move(name)), m_vertex(vertex), m_fragment(fragment) {
    if (!GlContext::Current()) return;
    if (DeferredState().deferred) {
        DeferredState().waiting.push_back(this);
        return;
    }
    Build();
}

// Switching deferral off builds nothing: shaders already waiting stay so until BuildDeferred or
// their first use.
void Shader::SetBuildsDeferred(bool deferred) {
    DeferredState().deferred = deferred;
}

bool Shader::BuildsDeferred() {
    return DeferredState().deferred;
}

int Shader::BuildDeferred() {
    std::vector<const Shader*>& waiting = DeferredState().waiting;
    int built = 0;
    while (!waiting.empty()) {
        const Shader* shader = waiting.back();
        // Taken off the list before building, so if Build throws, this shader is not retried by
        // the next call and the others still wait. One already built through Program() counts too,
        // though its Build returns at once.
        waiting.pop_back();
        shader->Build();
        ++built;
    }
    return built;
}

namespace {

// Names of the vertex/fragment pairs under Shaders/, sorted.
std::vector<std::string> ShaderFileNames() {
    const std::filesystem::path folder = Resources::Resolve("Shaders");
    std::vector<std::string> names;
    if (!std::filesystem::is_directory(folder)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::filesystem::path& path = entry.path();
        if (path.extension() != ".frag") continue;
        std::filesystem::path vertex = path;
        // replace_extension changes `vertex` itself, while `path` keeps the .frag name. A fragment
        // file without a vertex partner is left out.
        if (std::filesystem::exists(vertex.replace_extension(".vert"))) names.push_back(path.stem().string());
    }
    // Directory order is unspecified; sorting makes the build order the same on each run.
    std::sort(names.begin(), names.end());
    return names;
}

// Program() forces the build even while builds are deferred. A shader without a caster loop is its
// own twin, so the second call finds it built.
void BuildWithTwin(const std::string& name) {
    const std::shared_ptr<Shader> shader = Shader::Find(name);
    shader->Program();
    shader->WithoutShadows()->Program();
}

}  // namespace

int Shader::LoadAll() {
    const std::vector<std::string> names = ShaderFileNames();
    for (const std::string& name : names) BuildWithTwin(name);
    return static_cast<int>(names.size());
}

bool Shader::LoadNextFile() {
    // The folder is read once, on the first call. With three pairs the calls return true, true,
    // false, and further calls return false without building.
    static std::vector<std::string> names = ShaderFileNames();
    static std::size_t next = 0;
    if (next >= names.size()) return false;
    // `next` moves on before the build, so a pair that throws is not tried again by the following
    // call.
    BuildWithTwin(names[next++]);
    return next < names.size();
}

// Kept in m_withoutShadows for this shader's lifetime. When the shader stands for itself the
// pointer must not own it, or the shader would keep itself alive and its destructor would never
// run.
const std::shared_ptr<Shader>& Shader::WithoutShadows() const {
    if (m_withoutShadows) return m_withoutShadows;
    // The text searched has its includes expanded, so a loop that comes from an included file is
    // found too.
    if (m_fragment.source.find("u_shadowCasters") == std::string::npos) {
        // No caster loop to drop: the shader stands for itself (a pointer that owns nothing).
        m_withoutShadows = std::shared_ptr<Shader>(std::shared_ptr<Shader>{}, const_cast<Shader*>(this));
        return m_withoutShadows;
    }
    Stage fragment = m_fragment;
    // The define has to precede the included code that tests it. Error lines stay right for file
    // sources, whose own #line follows it and restarts the count.
    fragment.source = "#define NO_BLOB_SHADOWS 1\n" + fragment.source;
    m_withoutShadows = std::make_shared<Shader>(m_name + " (no shadows)", m_vertex, fragment);
    return m_withoutShadows;
}

bool Shader::IsBuilt() const {
    return m_program && m_generation == GlContext::Generation();
}

// Const because it only fills the mutable cache. If a stage fails to compile or link, m_program
// stays 0 and the next use tries again.
void Shader::Build() const {
    if (m_program && m_generation == GlContext::Generation()) return;
    // A program of a context that has gone is rebuilt in the current one.
    m_program = 0;
    // These belong to the old program. CollectUniforms appends to the lists, so leftovers would
    // show up as duplicates.
    m_locations.clear();
    m_samplers.clear();
    m_values.clear();
    const GLuint vs = Compile(GL_VERTEX_SHADER, m_vertex);
    GLuint fs = 0;
    // A failing fragment stage would otherwise leak the vertex shader already compiled.
    try {
        fs = Compile(GL_FRAGMENT_SHADER, m_fragment);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Fixed attribute slots shared by every mesh, so any mesh draws with any shader.
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_normal");
    glBindAttribLocation(program, 2, "a_uv");
    glBindAttribLocation(program, 3, "a_color");
    // Attribute slots are fixed at link time, so the bindings above must come before this call.
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = InfoLog(program, true);
        glDeleteProgram(program);
        throw DataError("Shaders/" + m_name + ": shader did not link: " + log);
    }
    // Both are set before CollectUniforms, which reaches Build again through Location and Program;
    // that inner call must see a finished program and return.
    m_program = program;
    m_generation = GlContext::Generation();
    CollectUniforms(m_vertex.source + "\n" + m_fragment.source);
}

GLuint Shader::Program() const {
    Build();
    return m_program;
}

const std::vector<Shader::SamplerUniform>& Shader::Samplers() const {
    Build();
    return m_samplers;
}

const std::vector<Shader::ValueUniform>& Shader::Values() const {
    Build();
    return m_values;
}

Shader::~Shader() {
    std::erase(DeferredState().waiting, this);
    // After a context change the same number may name another program, so only one of the current
    // generation is deleted.
    if (m_program && m_generation == GlContext::Generation()) glDeleteProgram(m_program);
}

void Shader::RegisterLoader() {
    Resources::SetLoader<Shader>([](const std::string& path) {
        // Accepts "Shaders/Sky" and "Sky" alike; the prefix is 8 characters long.
        const std::string base = path.rfind("Shaders/", 0) == 0 ? path.substr(8) : path;
        return std::make_shared<Shader>(base, ReadStage("Shaders/" + base + ".vert"),
                                        ReadStage("Shaders/" + base + ".frag"));
    });
}

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    // The static runs the registration once, on the first Find. The prefix is then added where it
    // is missing, so both spellings of a name ask for the same resource.
    static const bool registered = (RegisterLoader(), true);
    (void)registered;
    return Resources::Load<Shader>(name.rfind("Shaders/", 0) == 0 ? name : "Shaders/" + name);
}

void Shader::Use() const {
    glUseProgram(Program());
}

GLint Shader::Location(const std::string& uniform) const {
    // A hit is returned without checking the generation; Use() beforehand lets Build clear
    // locations of a lost context. A result of -1 is cached too, so an absent name asks GL only
    // once.
    if (auto it = m_locations.find(uniform); it != m_locations.end()) return it->second;
    const GLint location = glGetUniformLocation(Program(), uniform.c_str());
    m_locations.emplace(uniform, location);
    return location;
}

void Shader::CollectUniforms(const std::string& sources) const {
    std::unordered_map<std::string, glm::vec4> defaults;
    // Takes one to four numbers; components not given stay 0, so `//@default _Gloss 0.5` yields
    // (0.5, 0, 0, 0). The fragment source comes last in the text, so its default wins over the
    // vertex stage's for the same name.
    static const std::regex defaultLine(R"(//@default\s+(\w+)((?:\s+[-+0-9.eE]+){1,4}))");
    for (auto it = std::sregex_iterator(sources.begin(), sources.end(), defaultLine);
         it != std::sregex_iterator(); ++it) {
        std::istringstream numbers((*it)[2].str());
        glm::vec4 value(0.0f);
        for (int i = 0; i < 4 && (numbers >> value[i]); ++i) {
        }
        defaults[(*it)[1].str()] = value;
    }
    GLint count = 0;
    glGetProgramiv(m_program, GL_ACTIVE_UNIFORMS, &count);
    // SetValue below writes to the bound program. It stays bound afterwards, so a build changes
    // the caller's current program.
    glUseProgram(m_program);
    for (GLint i = 0; i < count; ++i) {
        char buffer[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(m_program, static_cast<GLuint>(i), sizeof(buffer), &length, &size, &type, buffer);
        std::string name(buffer, static_cast<std::size_t>(length));
        // GL reports an array as "name[0]"; the bare name is what defaults are matched against.
        if (name.size() > 3 && name.ends_with("[0]")) name.resize(name.size() - 3);
        const GLint location = Location(name);
        if (type == GL_SAMPLER_2D) {
            m_samplers.push_back({name, location});
            continue;
        }
        auto found = defaults.find(name);
        ValueUniform uniform{name, location, type, found == defaults.end() ? glm::vec4(0.0f) : found->second};
        // Uniforms without a default keep the zero that linking gave them.
        if (found != defaults.end()) SetValue(uniform, uniform.fallback);
        m_values.push_back(std::move(uniform));
    }
}

void Shader::SetValue(const ValueUniform& uniform, const glm::vec4& v) const {
    switch (uniform.type) {
        case GL_FLOAT:
            glUniform1f(uniform.location, v.x);
            break;
        case GL_FLOAT_VEC2:
            glUniform2f(uniform.location, v.x, v.y);
            break;
        case GL_FLOAT_VEC3:
            glUniform3f(uniform.location, v.x, v.y, v.z);
            break;
        case GL_FLOAT_VEC4:
            glUniform4f(uniform.location, v.x, v.y, v.z, v.w);
            break;
        case GL_INT:
        case GL_BOOL:
            // The cast drops the fraction: 2.9 sets 2, and 0.5 sets a bool to false.
            glUniform1i(uniform.location, static_cast<int>(v.x));
            break;
        default:
            break;  // matrices are set by the renderer, never from material properties
    }
}

void Shader::SetInt(const std::string& uniform, int value) const {
    glUniform1i(Location(uniform), value);
}
void Shader::SetFloat(const std::string& uniform, float value) const {
    glUniform1f(Location(uniform), value);
}
void Shader::SetVec2(const std::string& uniform, const glm::vec2& value) const {
    glUniform2fv(Location(uniform), 1, glm::value_ptr(value));
}
void Shader::SetVec3(const std::string& uniform, const glm::vec3& value) const {
    glUniform3fv(Location(uniform), 1, glm::value_ptr(value));
}
void Shader::SetVec4(const std::string& uniform, const glm::vec4& value) const {
    glUniform4fv(Location(uniform), 1, glm::value_ptr(value));
}
void Shader::SetMat3(const std::string& uniform, const glm::mat3& value) const {
    // No transpose, here or in SetMat4: glm stores matrices by column, as GL reads them.
    glUniformMatrix3fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}
void Shader::SetMat4(const std::string& uniform, const glm::mat4& value) const {
    glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace engine
