// Vertex stage of texture passes (Graphics::Blit): the unit quad is stretched over _Rect,
// the covered part of the destination, and v_uv is the matching destination coordinate.
layout(location = 0) in vec3 a_position;
uniform vec4 _Rect;  // x0, y0, x1, y1 in 0..1
//@default _Rect 0 0 1 1
out vec2 v_uv;

void main() {
    v_uv = mix(_Rect.xy, _Rect.zw, a_position.xy);
    gl_Position = vec4(v_uv * 2.0 - 1.0, 0.0, 1.0);
}
