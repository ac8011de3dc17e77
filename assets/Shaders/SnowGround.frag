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

// The track at uv and its change over one texel along u and v: bilinear by hand (four-float
// textures are not filterable on every phone), from the twelve texels the centre and the
// four neighbouring samples share, each fetched once.
struct Track {
    vec2 value;
    float du;  // r one texel along +u minus r one texel along -u
    float dv;
};

float SplatR(ivec2 p, ivec2 last) { return texelFetch(_Splat, clamp(p, ivec2(0), last), 0).r; }

Track ReadTrack(vec2 uv) {
    ivec2 size = textureSize(_Splat, 0);
    vec2 p = uv * vec2(size) - 0.5;
    ivec2 i = ivec2(floor(p));
    vec2 f = p - vec2(i);
    ivec2 last = size - 1;
    vec2 a = texelFetch(_Splat, clamp(i, ivec2(0), last), 0).rg;
    vec2 b = texelFetch(_Splat, clamp(i + ivec2(1, 0), ivec2(0), last), 0).rg;
    vec2 c = texelFetch(_Splat, clamp(i + ivec2(0, 1), ivec2(0), last), 0).rg;
    vec2 d = texelFetch(_Splat, clamp(i + ivec2(1, 1), ivec2(0), last), 0).rg;
    // Left and right of the 2x2 block (rows i.y, i.y + 1), then below and above it.
    float l0 = SplatR(i + ivec2(-1, 0), last), l1 = SplatR(i + ivec2(-1, 1), last);
    float r0 = SplatR(i + ivec2(2, 0), last), r1 = SplatR(i + ivec2(2, 1), last);
    float b0 = SplatR(i + ivec2(0, -1), last), b1 = SplatR(i + ivec2(1, -1), last);
    float t0 = SplatR(i + ivec2(0, 2), last), t1 = SplatR(i + ivec2(1, 2), last);
    Track t;
    t.value = mix(mix(a, b, f.x), mix(c, d, f.x), f.y);
    float east = mix(mix(b.r, r0, f.x), mix(d.r, r1, f.x), f.y);
    float west = mix(mix(l0, a.r, f.x), mix(l1, c.r, f.x), f.y);
    float north = mix(mix(c.r, d.r, f.x), mix(t0, t1, f.x), f.y);
    float south = mix(mix(b0, b1, f.x), mix(a.r, b.r, f.x), f.y);
    t.du = east - west;
    t.dv = north - south;
    return t;
}

void main() {
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec2 texel = 1.0 / vec2(textureSize(_Splat, 0));
    Track read = ReadTrack(v_uv);
    vec2 track = read.value;
    float hu = read.du;
    float hv = read.dv;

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
