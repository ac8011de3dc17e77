#include "BlitVertex.glsl"
