// Gusts on an upright quad across a wind zone: rows of long tapered streaks racing along +u
// (the zone's push), each row at its own offset and pace, fading at the quad's ends so the
// zone's edges stay soft. Alpha blended, unlit; no texture read.
//
// _EffectTime comes from MaterialClock (wraps at 240 s): keep _Speed a multiple of 1/60 so every
// row's pace fits whole laps in that span and the wrap does not show.
#include "Lighting.glsl"
uniform vec4 _Color;     //@default _Color 0.92 0.97 1 0.8
uniform float _Rows;     //@default _Rows 4
uniform float _Repeat;   //@default _Repeat 2
uniform float _Speed;    //@default _Speed 0.5
uniform float _EffectTime;
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
out vec4 fragColor;

void main() {
    float row = floor(v_uv.y * _Rows);
    float across = fract(v_uv.y * _Rows) - 0.5;
    float seed = fract(sin(row * 91.7 + 3.1) * 43758.5453);
    // Rows run at 1, 1.25 or 1.5 times _Speed, so some gusts overtake others.
    float pace = _Speed * (1.0 + floor(seed * 3.0) * 0.25);
    // s runs against u, so each streak's head leads and its tail trails behind as it moves.
    float s = fract(_EffectTime * pace + seed - v_uv.x * _Repeat);
    float head = smoothstep(0.0, 0.04, s) * (1.0 - smoothstep(0.04, 0.55, s));
    float thin = 1.0 - smoothstep(0.1, 0.34 - 0.16 * s, abs(across));
    float ends = smoothstep(0.0, 0.15, v_uv.x) * (1.0 - smoothstep(0.85, 1.0, v_uv.x));
    float a = head * thin * ends * _Color.a;
    fragColor = vec4(ApplyFog(_Color.rgb, v_worldPos), a);
}
