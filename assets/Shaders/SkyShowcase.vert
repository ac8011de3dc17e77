// The showcase skies cover the screen at the far plane, like the gradient sky; v_ndc
// lets the fragment stage find the view direction through each pixel.
layout(location = 0) in vec3 a_position;
out vec2 v_ndc;

void main() {
    v_ndc = a_position.xy * 2.0 - 1.0;
    gl_Position = vec4(v_ndc, 1.0, 1.0);
}
