// Vertex stage of the sea: the plane's vertices ride three travelling waves in world
// space, so the swell lines up across the whole sheet whatever its transform.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform float _WaterTime;   // seconds of wave clock, set every frame by WaterSurface, wrapped at 20 pi:
                            // keep every wave's time factor a multiple of 0.1 so the wrap is seamless
uniform float _WaveHeight;  //@default _WaveHeight 0.6
out vec3 v_worldPos;
out vec2 v_uv;

// Height of the swell at a world point, the sum of three waves of different heading.
float Swell(vec2 p, float t) {
    return sin(dot(p, vec2(0.06, 0.02)) + t * 0.9) * 0.5
         + sin(dot(p, vec2(-0.03, 0.07)) + t * 1.3) * 0.3
         + sin(dot(p, vec2(0.11, -0.05)) + t * 1.7) * 0.2;
}

void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    world.y += Swell(world.xz, _WaterTime) * _WaveHeight;
    v_worldPos = world.xyz;
    v_uv = a_uv;
    gl_Position = u_viewProj * world;
}
