// A flame on an upright quad (u across, v from the base up): a tapering tongue whose edge
// licks and flickers with scrolling noise, white-yellow at the core and orange-red at the
// rim. Alpha blended (an additive flame would vanish against sunlit snow); crossed quads make
// a full fire. One noise read a pixel.
//
// _EffectTime comes from MaterialClock (wraps at 240 s; the scroll moves whole tiles over it).
#include "Lighting.glsl"
uniform sampler2D _NoiseTex;
uniform vec4 _CoreColor;   //@default _CoreColor 1 0.95 0.6 1
uniform vec4 _RimColor;    //@default _RimColor 1 0.3 0.02 1
uniform float _Phase;      //@default _Phase 0
uniform float _Intensity;  //@default _Intensity 1.3
uniform float _EffectTime;
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
out vec4 fragColor;

void main() {
    float t = _EffectTime;
    float up = v_uv.y;
    vec4 noise = texture(_NoiseTex, vec2(v_uv.x * 0.5 + _Phase, up * 0.45 - t * 0.75));
    float x = (v_uv.x - 0.5) * 2.0 + (noise.r - 0.5) * 0.7 * up;
    // Round at the base, narrowing to a tip; the noise eats the upper edge into tongues.
    float width = 1.3 * sqrt(max(up, 0.0)) * (1.0 - up) * 1.8 + 0.02;
    float d = abs(x) / width + (noise.g - 0.45) * 0.9 * up;
    float body = 1.0 - smoothstep(0.55, 1.0, d);
    float core = 1.0 - smoothstep(0.0, 0.6, d + up * 0.6);
    float fade = smoothstep(0.0, 0.08, up) * (1.0 - smoothstep(0.75, 1.0, up));
    float alpha = clamp(body * fade, 0.0, 1.0);
    vec3 color = mix(_RimColor.rgb, _CoreColor.rgb, core) * _Intensity;
    fragColor = vec4(ApplyFog(color, v_worldPos), alpha);
}
