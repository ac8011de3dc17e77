// The standard surface: a tinted, tiled texture lit by the scene and fogged.
#include "Lighting.glsl"
uniform sampler2D _MainTex;
uniform vec4 _Color;       //@default _Color 1 1 1 1
uniform vec4 _MainTex_ST;  //@default _MainTex_ST 1 1 0 0
uniform float _Glossiness; //@default _Glossiness 0.15
uniform vec4 _Emission;    // added after lighting; black by default
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
out vec4 fragColor;

void main() {
    vec4 albedo = texture(_MainTex, v_uv * _MainTex_ST.xy + _MainTex_ST.zw) * _Color;
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 color = LitColor(albedo.rgb, n, v_worldPos, _Glossiness) + _Emission.rgb;
    fragColor = vec4(Dither(ApplyFog(color, v_worldPos)), albedo.a);
}
