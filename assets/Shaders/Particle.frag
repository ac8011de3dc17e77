// A particle: its texture (a soft dot unless the system names one) times its colour, fogged.
#include "Lighting.glsl"
uniform sampler2D _MainTex;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_worldPos;
out vec4 fragColor;

void main() {
    vec4 color = texture(_MainTex, v_uv) * v_color;
    if (color.a < 0.004) discard;
    fragColor = vec4(ApplyFog(color.rgb, v_worldPos), color.a);
}
