// Molten rock: dark crust plates drifting on a glowing flow, bright seams between the plates
// and hot spots that swell and fade like bubbles. The glow is emissive, so lava reads the same
// in every look's light; two noise reads a pixel.
//
// _EffectTime comes from MaterialClock and wraps at 240 s: every scroll below moves a whole
// number of noise tiles over that span, so the wrap does not show.
#include "Lighting.glsl"
uniform sampler2D _NoiseTex;
uniform vec4 _HotColor;     //@default _HotColor 1 0.86 0.35 1
uniform vec4 _GlowColor;    //@default _GlowColor 1 0.32 0.04 1
uniform vec4 _CrustColor;   //@default _CrustColor 0.2 0.07 0.04 1
uniform float _Tile;        //@default _Tile 0.3
uniform float _Glow;        //@default _Glow 1.4
uniform float _EffectTime;
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
out vec4 fragColor;

void main() {
    vec2 p = v_worldPos.xz * _Tile;
    float t = _EffectTime;
    vec4 plates = texture(_NoiseTex, p + vec2(t * 0.025, t * 0.0125));
    vec4 flow = texture(_NoiseTex, p * 1.7 - vec2(t * 0.05, -t * 0.0375));
    // Cracks between the plates, widened and narrowed by the fast flow.
    float crack = 1.0 - smoothstep(0.05, 0.45, plates.b + (flow.r - 0.5) * 0.35);
    // Hot spots swell where the fast flow peaks, each on its own beat.
    float beat = 0.5 + 0.5 * sin(t * 2.618 + flow.r * 12.0);
    float bubble = smoothstep(0.64, 0.74, flow.g) * beat;
    float heat = max(crack, bubble);
    vec3 n = normalize(v_normal);
    // The plates are still warm: a dull red glow under the lit crust.
    vec3 crust = LitColor(_CrustColor.rgb * (0.7 + plates.r * 0.6), n, v_worldPos, 0.35)
               + _GlowColor.rgb * (0.22 + 0.2 * flow.r);
    vec3 glow = mix(_GlowColor.rgb, _HotColor.rgb, heat * heat) * _Glow;
    vec3 color = mix(crust, glow, heat);
    fragColor = vec4(Dither(ApplyFog(color, v_worldPos)), 1.0);
}
