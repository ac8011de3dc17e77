// Stamps one mark of the ball's track into a splat map: a pass of Graphics::Blit or
// Graphics::BlitRect whose source (_MainTex) is a copy of the previous map, or of the part
// of it the pass covers.
//
// Splat channels (every channel is 1 on untouched snow, so a fresh map is cleared to
// white and a ground that has no map bound reads the default white texture as clean):
//   r  snow surface height: 1 untouched, down to 0 at the bottom of a deep groove, and up
//      to 1.35 where the ball has pushed snow aside into a rim;
//   g  looseness: 1 fresh powder, down to 0 fully compacted (darker, bluer snow);
//   b, a  unused, kept as they are.
//
// The mark is centred at _Coordinate.xy (texture coordinates), its radius is
// _Size × 40 texels of a 1024-texel-wide map (in proportion on other widths), and
// _Strength (0 .. 5) is how much one mark presses. Texels 1.5 radii or more from the
// centre are returned unchanged, and the source is read at this fragment's own texel,
// so a pass over the mark's bounding rectangle leaves the same map as a full pass
// (the game's TrackBrush computes that rectangle from the same numbers).
//
// _MapSize.xy is the size of the map drawn into and _SourceOrigin.xy the texel of that map
// where the source copy starts (0 when the copy is the whole map). _MarkAxes (columns xy
// and zw) turns a texel offset in this map into one in the map the mark was measured in,
// so a mark that spills over onto a neighbouring ground piece lands there with the same
// size and shape in the world; it is the identity on the piece under the ball.
uniform sampler2D _MainTex;
uniform vec4 _Coordinate;
uniform float _Strength;  //@default _Strength 1
uniform float _Size;      //@default _Size 0.5
uniform vec4 _MapSize;       //@default _MapSize 1024 1024
uniform vec4 _SourceOrigin;  //@default _SourceOrigin 0 0
uniform vec4 _MarkAxes;      //@default _MarkAxes 1 0 0 1
out vec4 fragColor;

const float kTexelsPerSize = 40.0;
const float kReach = 1.5;

void main() {
    vec4 previous = texelFetch(_MainTex, ivec2(gl_FragCoord.xy) - ivec2(_SourceOrigin.xy), 0);
    vec2 mapSize = _MapSize.xy;
    float radius = max(_Size * kTexelsPerSize * mapSize.x / 1024.0, 0.5);
    mat2 axes = mat2(_MarkAxes.xy, _MarkAxes.zw);
    float d = length(axes * (gl_FragCoord.xy - _Coordinate.xy * mapSize)) / radius;
    if (d >= kReach) {
        fragColor = previous;
        return;
    }
    float press = clamp(_Strength, 0.0, 5.0);
    // A rounded bowl under the ball, and a low ridge just outside it.
    float bowl = 1.0 - smoothstep(0.0, 1.0, d * d);
    float ridge = exp(-pow((d - 1.12) / 0.16, 2.0)) * (1.0 - smoothstep(1.3, kReach, d));
    // Later marks do not raise a ridge inside snow an earlier mark has already pressed.
    float fresh = smoothstep(0.85, 1.0, previous.r);
    float height = previous.r - bowl * press * 0.16 + ridge * fresh * press * 0.05;
    float looseness = previous.g - (1.0 - smoothstep(0.55, 1.05, d)) * press * 0.3;
    fragColor = vec4(clamp(height, 0.0, 1.35), clamp(looseness, 0.0, 1.0), previous.b, previous.a);
}
