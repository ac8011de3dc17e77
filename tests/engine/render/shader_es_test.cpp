/*
 * Compiles each shipped vertex and fragment stage behind a GLSL ES 3.00 preamble and expects no
 * compile error. Sources are read through Shader::ReadStage and handed straight to GL, so no
 * Shader object is built. It needs a live context whose driver accepts ES sources, and skips where
 * that extension is absent.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/shader.h"
#include "gl_test_context.h"

namespace engine {
namespace {

// A core context no longer offers the extensions as one string, so the names are fetched by index.
bool HasExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        if (std::string(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)))) ==
            name)
            return true;
    }
    return false;
}

std::string CompileLog(GLenum type, const std::string& source) {
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    std::string log(4096, '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    glDeleteShader(shader);
    // Warnings from a successful compile are dropped; c_str() ends a failure log at its
    // terminator, without the zero padding.
    return ok == GL_TRUE ? "" : log.c_str();
}

// Every shader we ship must also build as GLSL ES 3.00, the phones' language.
TEST(ShaderFiles, EveryStageAlsoCompilesAsGlslEs300) {
    test::RequireGl();
    if (!HasExtension("GL_ARB_ES3_compatibility")) GTEST_SKIP() << "driver cannot compile GLSL ES here";
    // The version directive has to come before any other code, and ES fragment shaders have no
    // default float precision.
    const std::string preamble = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    int checked = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(SNOWROLL_ASSETS) / "Shaders")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".vert" && ext != ".frag") continue;
        const std::string relative = "Shaders/" + entry.path().filename().string();
        const Shader::Stage stage = Shader::ReadStage(relative);
        const std::string log =
            CompileLog(ext == ".vert" ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, preamble + stage.source);
        EXPECT_EQ(log, "") << relative;
        ++checked;
    }
    // Fails when the folder yields too few stages for the loop to prove anything.
    EXPECT_GE(checked, 8);
}

}  // namespace
}  // namespace engine
