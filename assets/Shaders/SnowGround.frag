// Snow ground of a run piece: the selected skin (_GroundTex) lit and fogged like the rest
// of the scene, with the ball's track from the splat map (_Splat, channels described in
// SnowDraw.frag) carved into it: a groove of darker, bluer compacted snow whose walls
// catch and lose the sun, and a lighter ridge of pushed-up powder along its edges.
//
// The skin tiles in world space (_GroundTex_Tile units a tile), so neighbouring pieces
// and the finish area meet without a seam whatever their size.
#include "Lighting.glsl"
uniform sampler2D _GroundTex;
uniform sampler2D _Splat;
uniform vec4 _Color;             //@default _Color 1 1 1 1
uniform float _GroundTex_Tile;   //@default _GroundTex_Tile 4
uniform vec4 _TrackColor;        //@default _TrackColor 0.62 0.72 0.88 1
uniform float _TrackDarkness;    //@default _TrackDarkness 0.32
uniform float _GrooveDepth;      //@default _GrooveDepth 0.22
uniform float _Glossiness;       //@default _Glossiness 0.12
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
out vec4 fragColor;

// Bilinear read by hand: four-float textures are not filterable on every phone.
vec2 Splat(vec2 uv) {
    ivec2 size = textureSize(_Splat, 0);
    vec2 p = uv * vec2(size) - 0.5;
    ivec2 i = ivec2(floor(p));
    vec2 f = p - vec2(i);
    ivec2 last = size - 1;
    vec2 a = texelFetch(_Splat, clamp(i, ivec2(0), last), 0).rg;
    vec2 b = texelFetch(_Splat, clamp(i + ivec2(1, 0), ivec2(0), last), 0).rg;
    vec2 c = texelFetch(_Splat, clamp(i + ivec2(0, 1), ivec2(0), last), 0).rg;
    vec2 d = texelFetch(_Splat, clamp(i + ivec2(1, 1), ivec2(0), last), 0).rg;
    return mix(mix(a, b, f.x), mix(c, d, f.x), f.y);
}

void main() {
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec2 texel = 1.0 / vec2(textureSize(_Splat, 0));
    vec2 track = Splat(v_uv);
    float hu = Splat(v_uv + vec2(texel.x, 0.0)).r - Splat(v_uv - vec2(texel.x, 0.0)).r;
    float hv = Splat(v_uv + vec2(0.0, texel.y)).r - Splat(v_uv - vec2(0.0, texel.y)).r;

    // Gradients of u and v along the surface in world units (exact on each triangle), so
    // the groove's slopes bend the normal the same way on planes and terrain of any size.
    vec3 dpx = dFdx(v_worldPos), dpy = dFdy(v_worldPos);
    vec2 dtx = dFdx(v_uv), dty = dFdy(v_uv);
    vec3 px = cross(n, dpx), py = cross(dpy, n);
    float det = dot(dpx, py);
    if (abs(det) > 1e-12) {
        vec3 gradU = (py * dtx.x + px * dty.x) / det;
        vec3 gradV = (py * dtx.y + px * dty.y) / det;
        vec3 slope = (gradU * hu / (2.0 * texel.x) + gradV * hv / (2.0 * texel.y)) * _GrooveDepth;
        n = normalize(n - slope);
    }

    vec2 tileCoord = v_worldPos.xz / max(_GroundTex_Tile, 0.001);
    vec3 skin = texture(_GroundTex, tileCoord).rgb * _Color.rgb;
    float compaction = 1.0 - track.g;
    float depth = clamp(1.0 - track.r, 0.0, 1.0);
    float ridge = clamp((track.r - 1.0) / 0.35, 0.0, 1.0);
    vec3 compacted = skin * _TrackColor.rgb * (1.0 - _TrackDarkness * (0.6 + 0.4 * depth));
    vec3 albedo = mix(skin, compacted, smoothstep(0.0, 0.8, compaction));
    albedo = mix(albedo, vec3(1.0), ridge * 0.45);
    // Packed snow is smoother and glints a little more than powder.
    vec3 color = LitColor(albedo, n, v_worldPos, _Glossiness * (1.0 + compaction));
    fragColor = vec4(Dither(ApplyFog(color, v_worldPos)), 1.0);
}
