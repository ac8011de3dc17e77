// Snow ground with the ball's track: the skin texture (_GroundTex) lit and fogged like
// the rest of the scene, and the splat map (_Splat, see TrackDraw.frag for its channels)
// carved into it as a groove of darker, bluer packed snow with a lighter rim; the
// groove's slopes bend the normal so the sun models its edges.
#include "Lighting.glsl"
uniform sampler2D _GroundTex;
uniform sampler2D _Splat;
uniform vec4 _Color;           //@default _Color 1 1 1 1
uniform vec4 _GroundTex_ST;    //@default _GroundTex_ST 4 10 0 0
uniform vec4 _TrackColor;      //@default _TrackColor 0.66 0.76 0.9 1
uniform float _TrackDarkness;  //@default _TrackDarkness 0.3
uniform float _GrooveSlope;    //@default _GrooveSlope 10
uniform float _Glossiness;     //@default _Glossiness 0.12
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
out vec4 fragColor;

// Bilinear read of the float map by hand: four-float textures are not filterable everywhere.
vec2 Splat(vec2 uv) {
    ivec2 size = textureSize(_Splat, 0);
    vec2 p = uv * vec2(size) - 0.5;
    ivec2 i = ivec2(floor(p));
    vec2 f = p - vec2(i);
    ivec2 hi = size - 1;
    vec2 a = texelFetch(_Splat, clamp(i, ivec2(0), hi), 0).rg;
    vec2 b = texelFetch(_Splat, clamp(i + ivec2(1, 0), ivec2(0), hi), 0).rg;
    vec2 c = texelFetch(_Splat, clamp(i + ivec2(0, 1), ivec2(0), hi), 0).rg;
    vec2 d = texelFetch(_Splat, clamp(i + ivec2(1, 1), ivec2(0), hi), 0).rg;
    return mix(mix(a, b, f.x), mix(c, d, f.x), f.y);
}

float Height(vec2 uv) {
    vec2 s = Splat(uv);
    return s.g * 0.5 - s.r;
}

void main() {
    vec3 n = normalize(v_normal);
    vec2 texel = 1.0 / vec2(textureSize(_Splat, 0));
    vec2 track = Splat(v_uv);
    // Surface slope of the groove in the map's axes (u along +X, v along +Z of the piece).
    float du = Height(v_uv + vec2(texel.x, 0.0)) - Height(v_uv - vec2(texel.x, 0.0));
    float dv = Height(v_uv + vec2(0.0, texel.y)) - Height(v_uv - vec2(0.0, texel.y));
    vec3 t = normalize(vec3(1.0, 0.0, 0.0) - n * n.x);
    vec3 b = cross(t, n);
    n = normalize(n - (t * du + b * dv) * _GrooveSlope);

    vec4 skin = texture(_GroundTex, v_uv * _GroundTex_ST.xy + _GroundTex_ST.zw) * _Color;
    vec3 trackAlbedo = skin.rgb * _TrackColor.rgb * (1.0 - _TrackDarkness);
    vec3 albedo = mix(skin.rgb, trackAlbedo, track.r);
    albedo = mix(albedo, vec3(1.0), track.g * 0.35);
    vec3 color = LitColor(albedo, n, v_worldPos, _Glossiness * (1.0 - track.r * 0.5));
    fragColor = vec4(Dither(ApplyFog(color, v_worldPos)), 1.0);
}
