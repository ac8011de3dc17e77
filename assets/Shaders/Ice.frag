// Sheet ice on a thin box: deep blue under a clear glaze that mirrors the sky at grazing
// angles, white cracks, a frosted rim along its edges (from the face's texture coordinate)
// and a slow band of sheen sliding across, so it stands out from the snow around it.
//
// _EffectTime comes from MaterialClock (wraps at 240 s; the sheen's rate fits whole cycles in it).
#include "Lighting.glsl"
uniform sampler2D _NoiseTex;
uniform vec4 _Color;       //@default _Color 0.55 0.82 1 1
uniform vec4 _DeepColor;   //@default _DeepColor 0.12 0.38 0.7 1
uniform vec4 _RimColor;    //@default _RimColor 0.93 0.97 1 1
uniform float _Tile;       //@default _Tile 0.25
uniform float _RimWidth;   //@default _RimWidth 0.06
uniform float _EffectTime;
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
out vec4 fragColor;

void main() {
    vec3 n = normalize(v_normal);
    vec4 noise = texture(_NoiseTex, v_worldPos.xz * _Tile);
    vec3 v = normalize(u_cameraPos - v_worldPos);
    float facing = clamp(dot(n, v), 0.0, 1.0);
    vec3 albedo = mix(_DeepColor.rgb, _Color.rgb, 0.35 + noise.r * 0.5 + (1.0 - facing) * 0.3);
    float crack = 1.0 - smoothstep(0.04, 0.1, noise.b);
    float edge = min(min(v_uv.x, 1.0 - v_uv.x), min(v_uv.y, 1.0 - v_uv.y));
    float rim = 1.0 - smoothstep(_RimWidth * 0.5, _RimWidth, edge + (noise.g - 0.5) * 0.03);
    albedo = mix(albedo, _RimColor.rgb, max(crack * 0.7, rim));
    vec3 color = LitColor(albedo, n, v_worldPos, 0.95);
    // The glaze: the sky above at grazing angles, and a sheen band gliding over the sheet.
    float fresnel = pow(1.0 - facing, 3.0);
    float band = sin(dot(v_worldPos.xz, vec2(0.45, 0.3)) - _EffectTime * 0.5236);
    float sheen = smoothstep(0.82, 1.0, band) * 0.35 * (1.0 - rim);
    color += (u_ambientSky * fresnel * 0.5 + u_lightColor * sheen);
    fragColor = vec4(Dither(ApplyFog(color, v_worldPos)), 1.0);
}
