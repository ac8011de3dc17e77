#pragma once
// The GL loader's header as the browser build sees it: WebGL 2 exposes the OpenGL ES 3.0
// entry points directly, so the engine's GL code includes this instead of a run-time loader.
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
