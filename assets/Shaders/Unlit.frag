// A flat colour or texture, not lit, still fogged (signs, glows, water tints).
#include "Lighting.glsl"
uniform sampler2D _MainTex;
uniform vec4 _Color;       //@default _Color 1 1 1 1
uniform vec4 _MainTex_ST;  //@default _MainTex_ST 1 1 0 0
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
out vec4 fragColor;

void main() {
    vec4 color = texture(_MainTex, v_uv * _MainTex_ST.xy + _MainTex_ST.zw) * _Color;
    fragColor = vec4(ApplyFog(color.rgb, v_worldPos), color.a);
}
