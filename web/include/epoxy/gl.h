#pragma once
// The GL loader's header as the browser build sees it: WebGL 2 exposes the OpenGL ES 3.0
// entry points directly, so the engine's GL code includes this instead of a run-time loader.
// The loader's two queries the engine asks are answered from the context itself.
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <cstring>

// WebGL 2 is never desktop GL.
inline bool epoxy_is_desktop_gl() {
    return false;
}

// Whether the current context lists `name` ("GL_EXT_color_buffer_float"); the browser's GL
// layer names WebGL extensions with the same "GL_" prefix and enables the ones it lists.
inline bool epoxy_has_gl_extension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (extension && std::strcmp(extension, name) == 0) return true;
    }
    return false;
}
