// A gradient sky: top colour overhead, horizon colour at eye level, bottom colour below,
// a soft sun in the light's direction, and fog haze along the horizon when fog is on.
#include "Lighting.glsl"
uniform mat4 u_inverseViewProj;
uniform vec4 _SkyTop;      //@default _SkyTop 0.32 0.55 0.88 1
uniform vec4 _SkyHorizon;  //@default _SkyHorizon 0.82 0.9 0.97 1
uniform vec4 _SkyBottom;   //@default _SkyBottom 0.9 0.93 0.97 1
uniform vec4 _SunColor;    //@default _SunColor 1 0.96 0.86 1
uniform float _SunSize;    //@default _SunSize 0.035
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
    color += _SunColor.rgb * (disc * 0.8 + pow(sun, 12.0) * 0.22);
    float haze = u_fog.z * (1.0 - smoothstep(0.0, 0.3, abs(y)));
    color = mix(color, u_fogColor, haze * 0.85);
    fragColor = vec4(Dither(color), 1.0);
}
