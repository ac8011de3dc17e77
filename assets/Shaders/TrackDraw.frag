// Paints one brush mark of the snow track into a splat map (a full-texture or rectangle
// pass of Graphics::Blit with the previous map as source).
//
// Splat channels: r = packed snow of the groove (0 untouched .. 1 fully packed),
// g = snow pushed up into a rim beside the groove (0 .. 1), b and a unused (kept).
// The mark is centred at _Coordinate.xy (texture coordinates); its radius is
// _Size × 40 texels of a 1024-wide map (scaled with the map's width), and _Strength
// (0 .. 5) is how much one mark packs. Texels farther than 1.5 × that radius from the
// centre are returned unchanged, so a pass over the mark's bounding rectangle leaves the
// same map as a full pass: the source is read with texelFetch at this fragment's texel.
uniform sampler2D _MainTex;
uniform vec4 _Coordinate;
uniform float _Strength;  //@default _Strength 1
uniform float _Size;      //@default _Size 0.5
out vec4 fragColor;

void main() {
    vec4 previous = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), 0);
    vec2 size = vec2(textureSize(_MainTex, 0));
    float radius = max(_Size * 40.0 * size.x / 1024.0, 0.5);
    float d = distance(gl_FragCoord.xy, _Coordinate.xy * size) / radius;
    if (d >= 1.5) {
        fragColor = previous;
        return;
    }
    float strength = clamp(_Strength, 0.0, 5.0);
    float core = 1.0 - smoothstep(0.45, 1.0, d);
    float rim = smoothstep(0.75, 1.05, d) * (1.0 - smoothstep(1.05, 1.45, d));
    float depth = clamp(previous.r + core * strength * 0.35, 0.0, 1.0);
    // A rim never rises inside the groove that later marks have packed.
    float raised = clamp(previous.g + rim * strength * 0.12, 0.0, 1.0) * (1.0 - depth);
    fragColor = vec4(depth, raised, previous.b, previous.a);
}
