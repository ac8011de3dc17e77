// A plain copy of the source over the covered part of the destination.
uniform sampler2D _MainTex;
in vec2 v_uv;
out vec4 fragColor;

void main() {
    fragColor = texture(_MainTex, v_uv);
}
