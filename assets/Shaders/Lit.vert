#include "MeshVertex.glsl"
