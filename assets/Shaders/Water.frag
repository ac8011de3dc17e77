// The sea's surface: deep and shallow tints mixed by the view angle, the sky colour
// reflected at grazing angles, the sun's glitter on moving ripples, foam on the crests,
// and a haze into the horizon colour far out so the sheet's edge never shows.
#include "Lighting.glsl"
uniform float _WaterTime;     // seconds of wave clock, set every frame by WaterSurface, wrapped at 20 pi:
                              // keep every wave's time factor a multiple of 0.1 so the wrap is seamless
uniform float _WaveHeight;    //@default _WaveHeight 0.6
uniform vec4 _DeepColor;      //@default _DeepColor 0.05 0.25 0.4 1
uniform vec4 _ShallowColor;   //@default _ShallowColor 0.15 0.55 0.65 1
uniform vec4 _ReflectColor;   //@default _ReflectColor 0.75 0.85 0.95 1
uniform vec4 _FoamColor;      //@default _FoamColor 0.95 0.97 1 1
uniform vec4 _HorizonColor;   //@default _HorizonColor 0.8 0.88 0.95 1
uniform float _Glitter;       //@default _Glitter 1
uniform float _HazeStart;     //@default _HazeStart 140
uniform float _HazeEnd;       //@default _HazeEnd 380
in vec3 v_worldPos;
in vec2 v_uv;
out vec4 fragColor;

// Gradient of the vertex stage's swell, so lighting follows the big waves.
vec2 SwellSlope(vec2 p, float t) {
    return cos(dot(p, vec2(0.06, 0.02)) + t * 0.9) * 0.5 * vec2(0.06, 0.02)
         + cos(dot(p, vec2(-0.03, 0.07)) + t * 1.3) * 0.3 * vec2(-0.03, 0.07)
         + cos(dot(p, vec2(0.11, -0.05)) + t * 1.7) * 0.2 * vec2(0.11, -0.05);
}

// Small ripples that only bend the normal.
vec2 RippleSlope(vec2 p, float t) {
    vec2 s = vec2(0.0);
    s += cos(dot(p, vec2(0.9, 0.4)) + t * 2.3) * vec2(0.9, 0.4);
    s += cos(dot(p, vec2(-0.5, 1.1)) + t * 2.9) * vec2(-0.5, 1.1);
    s += cos(dot(p, vec2(1.6, -1.2)) + t * 3.7) * vec2(1.6, -1.2) * 0.5;
    return s * 0.035;
}

void main() {
    vec2 p = v_worldPos.xz;
    float t = _WaterTime;
    vec2 slope = SwellSlope(p, t) * _WaveHeight + RippleSlope(p, t);
    vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
    vec3 toEye = u_cameraPos - v_worldPos;
    float distance = length(toEye);
    vec3 v = toEye / distance;

    float facing = clamp(dot(n, v), 0.0, 1.0);
    float fresnel = pow(1.0 - facing, 4.0);
    vec3 body = mix(_ShallowColor.rgb, _DeepColor.rgb, facing);
    vec3 color = mix(body, _ReflectColor.rgb, clamp(fresnel * 0.85 + 0.1, 0.0, 1.0));
    color *= AmbientLight(n) * 0.45 + u_lightColor * 0.55;

    vec3 toLight = -u_lightDir;
    vec3 h = normalize(toLight + v);
    float glitter = pow(max(dot(n, h), 0.0), 220.0) * 2.5 + pow(max(dot(n, h), 0.0), 24.0) * 0.12;
    color += u_lightColor * glitter * _Glitter;

    float crest = sin(dot(p, vec2(0.06, 0.02)) + t * 0.9) * 0.5 + sin(dot(p, vec2(0.11, -0.05)) + t * 1.7) * 0.2;
    float foam = smoothstep(0.5, 0.68, crest + dot(RippleSlope(p * 1.7, t), vec2(1.0)) * 1.5);
    color = mix(color, _FoamColor.rgb, foam * 0.55 * (1.0 - smoothstep(60.0, 200.0, distance)));

    color = ApplyFog(color, v_worldPos);
    float haze = smoothstep(_HazeStart, _HazeEnd, distance);
    color = mix(color, _HorizonColor.rgb, haze);
    fragColor = vec4(Dither(color), 1.0);
}
