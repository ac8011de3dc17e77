// Shared lighting of the scene, for every lit shader (include it in the fragment stage):
// a hemisphere of ambient light (sky colour above, ground colour below), the sun with
// soft wrap-around diffuse and a gentle highlight, round blob shadows under the objects
// that cast one, and linear distance fog. The renderer sets every u_ uniform here.
uniform vec3 u_cameraPos;
uniform vec3 u_lightDir;    // the way sunlight travels (unit)
uniform vec3 u_lightColor;  // colour × intensity
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform vec4 u_fog;  // start distance, end distance, on (1) or off (0), unused
uniform vec3 u_fogColor;
uniform vec4 u_shadowCasters[8];  // centre xyz, radius w
uniform int u_shadowCount;
uniform float u_shadowStrength;

// 1 in full light, less under a caster that stands between the point and the sun.
float BlobShadow(vec3 p) {
#ifdef NO_BLOB_SHADOWS
    return 1.0;  // the renderer's choice for a draw that no caster reaches
#else
    vec3 toLight = -u_lightDir;
    float shade = 1.0;
    // Bounded by the count, not by 8: a constant bound lets the compiler unroll all eight, and a
    // software rasterizer then pays for each of them on every pixel however few the mesh has.
    int count = min(u_shadowCount, 8);
    for (int i = 0; i < count; ++i) {
        vec3 d = u_shadowCasters[i].xyz - p;
        float r = u_shadowCasters[i].w;
        float along = dot(d, toLight);
        if (along < r * 0.5) continue;
        float off = length(d - toLight * along);
        float core = 1.0 - smoothstep(r * 0.3, r * 1.2, off);
        float fade = 1.0 - smoothstep(r * 2.0, r * 16.0, along);
        shade *= 1.0 - u_shadowStrength * core * fade;
    }
    return shade;
#endif
}

// Rolls bright values off smoothly so sunlit snow reads white yet keeps its shading.
vec3 ToneMap(vec3 c) { return vec3(1.0) - exp(-1.8 * c); }

vec3 AmbientLight(vec3 n) { return mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5); }

// Albedo lit by ambient and sun at point p with unit normal n; gloss 0..1 sharpens the highlight.
vec3 LitColor(vec3 albedo, vec3 n, vec3 p, float gloss) {
    vec3 toLight = -u_lightDir;
    float ndl = dot(n, toLight);
    float diffuse = clamp((ndl + 0.35) / 1.35, 0.0, 1.0);
    float shadow = BlobShadow(p);
    vec3 ambient = AmbientLight(n);
    vec3 v = normalize(u_cameraPos - p);
    vec3 h = normalize(toLight + v);
    float spec = pow(max(dot(n, h), 0.0), mix(8.0, 128.0, gloss)) * gloss * step(0.0, ndl);
    float facing = 1.0 - max(dot(n, v), 0.0);
    float rim = facing * facing * facing * 0.2;
    vec3 light = ambient * (0.75 + rim) + u_lightColor * diffuse * shadow;
    return ToneMap(albedo * light + u_lightColor * spec * shadow);
}

// ±half a step of 8-bit colour, varying per pixel, so wide soft gradients show no bands.
vec3 Dither(vec3 color) {
    float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    return color + (noise - 0.5) / 255.0;
}

vec3 ApplyFog(vec3 color, vec3 p) {
    if (u_fog.z < 0.5) return color;
    float f = clamp((length(p - u_cameraPos) - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
    return mix(color, u_fogColor, f);
}
