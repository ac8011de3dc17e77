// Vertex stage of lit meshes: world position, world normal and texture coordinate.
// The model and normal matrices come per instance (Mesh::kModelSlot, kNormalMatrixSlot), so
// one draw shows every copy of a mesh that shares a material; a single draw sets them as
// constant attribute values.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 4) in mat4 a_model;
layout(location = 8) in mat3 a_normalMatrix;
uniform mat4 u_viewProj;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;

void main() {
    vec4 world = a_model * vec4(a_position, 1.0);
    v_worldPos = world.xyz;
    v_normal = normalize(a_normalMatrix * a_normal);
    v_uv = a_uv;
    gl_Position = u_viewProj * world;
}
