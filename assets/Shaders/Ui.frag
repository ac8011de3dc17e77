// UI quads: the image texture (or the glyph atlas's coverage for text) times the vertex colour, cut to a
// rounded rectangle, circle or ring by a distance function with one pixel of smoothing,
// then masked by the image's fill. Modes and fill methods match UiDrawMode / UiFillMethod.
uniform sampler2D uTexture;  // the image
uniform sampler2D uAtlas;    // the glyph atlas: coverage in the red channel

in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
flat in vec4 vShape;
flat in vec4 vFill;
flat in float vMode;

out vec4 fragColor;

const float PI = 3.14159265;

float RoundedBoxDistance(vec2 p, vec2 halfSize, float radius) {
    vec2 q = abs(p) - halfSize + radius;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}

float ShapeCoverage(int mode) {
    vec2 halfSize = vShape.xy;
    float distance;
    if (mode == 2) {
        distance = RoundedBoxDistance(vLocal, halfSize, min(vShape.z, min(halfSize.x, halfSize.y)));
    } else {
        float radius = min(halfSize.x, halfSize.y);
        distance = length(vLocal) - radius;
        if (mode == 4) distance = max(distance, radius - vShape.w - length(vLocal));
    }
    float width = max(fwidth(distance), 1e-4);
    return clamp(0.5 - distance / width, 0.0, 1.0);
}

// 1 where the fill shows: amount is vFill.y, origin vFill.z, clockwise vFill.w.
float FillMask(int method) {
    float amount = vFill.y;
    if (amount >= 1.0) return 1.0;
    if (amount <= 0.0) return 0.0;
    vec2 t = (vLocal + vShape.xy) / max(2.0 * vShape.xy, vec2(1e-4));  // 0..1 across the rectangle
    int origin = int(vFill.z + 0.5);
    if (method == 1) return (origin == 1 ? 1.0 - t.x : t.x) <= amount ? 1.0 : 0.0;
    if (method == 2) return (origin == 1 ? 1.0 - t.y : t.y) <= amount ? 1.0 : 0.0;
    // Radial: the angle from the origin's direction (0 bottom, 1 right, 2 top, 3 left).
    float start = -0.5 * PI + float(origin) * 0.5 * PI;
    float angle = atan(vLocal.y, vLocal.x) - start;
    if (vFill.w > 0.5) angle = -angle;  // clockwise on screen
    angle = mod(angle, 2.0 * PI);
    return angle <= amount * 2.0 * PI ? 1.0 : 0.0;
}

void main() {
    int mode = int(vMode + 0.5);
    vec4 color = vColor;
    if (mode == 1) {
        color.a *= texture(uAtlas, vUv).r;
    } else {
        color *= texture(uTexture, vUv);
    }
    if (mode >= 2) color.a *= ShapeCoverage(mode);
    int method = int(vFill.x + 0.5);
    if (method != 0) color.a *= FillMask(method);
    if (color.a <= 0.0) discard;
    fragColor = color;
}
