// The showcase skies: a three-colour gradient with a sun (or moon) disc and glow in the
// light's direction, soft bands of cloud, and stars for the night; each look's material
// sets the colours and how much of each there is.
#include "Lighting.glsl"
uniform mat4 u_inverseViewProj;
uniform vec4 _SkyTop;       //@default _SkyTop 0.2 0.4 0.8 1
uniform vec4 _SkyHorizon;   //@default _SkyHorizon 0.85 0.9 0.97 1
uniform vec4 _SkyBottom;    //@default _SkyBottom 0.8 0.85 0.9 1
uniform vec4 _SunColor;     //@default _SunColor 1 0.95 0.85 1
uniform float _SunSize;     //@default _SunSize 0.04
uniform float _SunGlow;     //@default _SunGlow 0.3
uniform vec4 _CloudColor;   //@default _CloudColor 1 1 1 1
uniform float _CloudAmount; //@default _CloudAmount 0.4
uniform float _Stars;       //@default _Stars 0
in vec2 v_ndc;
out vec4 fragColor;

float Hash(vec2 p) {
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}

float Noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(Hash(i), Hash(i + vec2(1, 0)), f.x), mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), f.x), f.y);
}

float Clouds(vec2 p) {
    float sum = 0.0;
    float amp = 0.55;
    for (int i = 0; i < 4; ++i) {
        sum += Noise(p) * amp;
        p = p * 2.03 + vec2(1.7, 9.2);
        amp *= 0.5;
    }
    return sum;
}

void main() {
    vec4 far = u_inverseViewProj * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - u_cameraPos);
    float y = dir.y;
    vec3 color = y >= 0.0 ? mix(_SkyHorizon.rgb, _SkyTop.rgb, pow(y, 0.5))
                          : mix(_SkyHorizon.rgb, _SkyBottom.rgb, pow(-y, 0.4));

    if (_Stars > 0.0 && y > 0.0) {
        vec2 cell = dir.xz / (y + 0.35) * 160.0;
        float star = Hash(floor(cell));
        float twinkle = smoothstep(0.35, 0.0, length(fract(cell) - 0.5));
        color += vec3(0.9, 0.93, 1.0) * step(1.0 - 0.04 * _Stars, star) * twinkle * smoothstep(0.0, 0.25, y);
    }

    vec3 toSun = -u_lightDir;
    float sun = max(dot(dir, toSun), 0.0);
    float disc = smoothstep(1.0 - _SunSize * 0.02, 1.0 - _SunSize * 0.014, sun);
    color += _SunColor.rgb * (disc + pow(sun, 8.0) * _SunGlow);

    if (y > 0.0 && _CloudAmount > 0.0) {
        vec2 plane = dir.xz / (y + 0.12) * 1.6;
        float c = Clouds(plane + vec2(3.0, 1.0));
        float cover = smoothstep(1.0 - _CloudAmount, 1.05 - _CloudAmount * 0.5, c) * smoothstep(0.0, 0.18, y);
        vec3 lit = _CloudColor.rgb * (0.85 + 0.25 * pow(sun, 4.0));
        color = mix(color, lit, cover * 0.85);
    }

    float haze = u_fog.z * (1.0 - smoothstep(0.0, 0.25, abs(y)));
    color = mix(color, u_fogColor, haze * 0.8);
    fragColor = vec4(Dither(color), 1.0);
}
