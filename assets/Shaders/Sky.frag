// A gradient sky: top colour overhead, horizon colour at eye level, bottom colour below,
// a soft sun in the light's direction with a wide halo, a band of far mountains on the
// horizon that fades into the haze, and fog haze along the horizon when fog is on.
// A handful of sines a pixel, no texture: the sky covers much of the screen.
#include "Lighting.glsl"
uniform mat4 u_inverseViewProj;
uniform vec4 _SkyTop;      //@default _SkyTop 0.32 0.55 0.88 1
uniform vec4 _SkyHorizon;  //@default _SkyHorizon 0.82 0.9 0.97 1
uniform vec4 _SkyBottom;   //@default _SkyBottom 0.9 0.93 0.97 1
uniform vec4 _SunColor;    //@default _SunColor 1 0.96 0.86 1
uniform float _SunSize;    //@default _SunSize 0.035
uniform vec4 _RidgeColor;  //@default _RidgeColor 0.55 0.66 0.8 1
uniform float _RidgeHeight;  //@default _RidgeHeight 0.06
in vec2 v_ndc;
out vec4 fragColor;

void main() {
    vec4 far = u_inverseViewProj * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - u_cameraPos);
    float y = dir.y;
    vec3 color = y >= 0.0 ? mix(_SkyHorizon.rgb, _SkyTop.rgb, pow(y, 0.55))
                          : mix(_SkyHorizon.rgb, _SkyBottom.rgb, pow(-y, 0.45));
    float sun = max(dot(dir, -u_lightDir), 0.0);
    float disc = smoothstep(1.0 - _SunSize * 0.02, 1.0 - _SunSize * 0.015, sun);
    color += _SunColor.rgb * (disc * 0.8 + pow(sun, 12.0) * 0.22 + pow(sun, 3.0) * 0.1);
    float haze = u_fog.z * (1.0 - smoothstep(0.0, 0.3, abs(y)));
    color = mix(color, u_fogColor, haze * 0.85);
    // Far ridges over the haze: a skyline of a few sines around the horizon, darkest at the
    // peaks and melting into the haze toward their feet.
    float around = atan(dir.x, dir.z);
    float ridge = _RidgeHeight * (0.55 + 0.3 * sin(around * 3.0 + 1.3) + 0.2 * sin(around * 7.0 + 0.4)
                                  + 0.1 * sin(around * 17.0 + 2.1) + 0.05 * sin(around * 41.0));
    float mountain = (1.0 - smoothstep(ridge - 0.003, ridge, y)) * step(-0.02, y);
    vec3 feet = mix(_SkyHorizon.rgb, u_fogColor, u_fog.z);
    vec3 rock = mix(_RidgeColor.rgb, feet, 0.25 + 0.75 * clamp(1.0 - y / max(ridge, 1e-3), 0.0, 1.0));
    color = mix(color, rock, mountain);
    fragColor = vec4(Dither(color), 1.0);
}
