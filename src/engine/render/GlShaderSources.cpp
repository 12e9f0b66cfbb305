/*
 * Holds the GLSL bodies for five passes: instanced meshes, the shadow map, CPU-made geometry, the
 * sky and the 2D overlay. No body has a #version line, so DesktopHeader() or EsHeader() has to
 * come first in the string handed to the compiler. The passes depend on each other: the mesh pass
 * samples the depth that the shadow pass writes, and meshes and dynamic geometry repeat the same
 * bend and fog formulas so that they line up on screen. Attribute locations and uniform names are
 * a contract with the C++ side that the C++ compiler cannot check.
 */
#include "engine/render/GlShaderSources.h"

namespace engine {

// The cofactor matrix keeps normals perpendicular under uneven scale: scaling x by 2 gives
// cofactors (1, 2, 2), the inverse scale times the determinant. A mirroring model has a negative
// determinant, which would turn normals inward, so the sign is multiplied back. vShadow is taken
// from the unbent world position because ShadowVertex does not bend either. With uCurve 0.001, a
// point at depth 50 drops by 2.5 units.
const char* GlShaderSources::MeshVertex() {
    return R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uView;
uniform mat4 uProjection;
uniform mat4 uShadowMatrix;
uniform float uCurve;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vDistance;
out vec4 vShadow;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Cofactors of the model's 3x3: the normal matrix up to scale, without an inverse.
    vec3 c0 = model[0].xyz, c1 = model[1].xyz, c2 = model[2].xyz;
    mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
    float handed = dot(c0, cross(c1, c2)) < 0.0 ? -1.0 : 1.0;
    vNormal = normalize(cofactor * aNormal) * handed;
    vUv = aUv;
    vColor = aColor;
    vShadow = uShadowMatrix * world;
    vec4 view = uView * world;
    // The world bend: a point at depth d is drawn d^2 x curve lower.
    float depth = -view.z;
    view.y -= depth * depth * uCurve;
    vDistance = length(view.xyz);
    gl_Position = uProjection * view;
}
)";
}

// ShadowVisibility returns 1 for lit and 0 for shadowed, and points outside the map count as lit.
// The bias grows from 1x facing the sun to 4x at grazing angles, where self-shadowing is worst.
// Shadows fade over the last 15% of uShadowDistance: at 40, the fade starts at 34 and is half done
// at 37. Shadow dims only the sun term, never the ambient. Additive surfaces fade to black in fog,
// since adding the fog colour would brighten what is behind them. The two ends of uFogRange must
// differ, as their difference is a divisor.
const char* GlShaderSources::MeshFragment() {
    return R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vDistance;
in vec4 vShadow;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform float uWhite;
uniform int uLit;
uniform vec3 uAmbient;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform int uReceiveShadows;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform float uShadowStrength;
uniform float uShadowBias;
uniform float uShadowDistance;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform int uAdditive;
layout(location = 0) out vec4 outColor;

float ShadowVisibility(float ndl) {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = uShadowBias * (1.0 + 3.0 * (1.0 - ndl));
    float sum = 0.0;
    // Four bilinear compares: a soft but crisp edge.
    sum += texture(uShadowMap, vec3(p.xy + vec2(-0.5, -0.5) * uShadowTexel, p.z - bias));
    sum += texture(uShadowMap, vec3(p.xy + vec2(0.5, -0.5) * uShadowTexel, p.z - bias));
    sum += texture(uShadowMap, vec3(p.xy + vec2(-0.5, 0.5) * uShadowTexel, p.z - bias));
    sum += texture(uShadowMap, vec3(p.xy + vec2(0.5, 0.5) * uShadowTexel, p.z - bias));
    float visibility = sum * 0.25;
    float fade = clamp((uShadowDistance - vDistance) / (0.15 * uShadowDistance), 0.0, 1.0);
    return mix(1.0, visibility, fade);
}

void main() {
    vec4 base = uColor * vColor * texture(uMainTex, vUv);
    vec3 color = base.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float ndl = max(dot(n, -uSunDirection), 0.0);
        float visibility = 1.0;
        if (uReceiveShadows == 1 && ndl > 0.0) visibility = ShadowVisibility(ndl);
        float lit = ndl * (1.0 - uShadowStrength * (1.0 - visibility));
        color = base.rgb * (uAmbient + uSunColor * lit);
    }
    // A material's "_White" washes it toward white (a hit or revive flash).
    color = mix(color, vec3(1.0), clamp(uWhite, 0.0, 1.0));
    if (uFog == 1) {
        float f = clamp((vDistance - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        color = uAdditive == 1 ? color * (1.0 - f) : mix(color, uFogColor, f);
    }
    outColor = vec4(color, base.a);
}
)";
}

// Uses the same locations for position and model columns as MeshVertex, so one vertex setup can
// feed both. A bend added here alone would shift shadows away from their casters.
const char* GlShaderSources::ShadowVertex() {
    return R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uLightViewProjection;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    gl_Position = uLightViewProjection * model * vec4(aPosition, 1.0);
}
)";
}

// The shadow test reads depth, which the rasterizer supplies, so this colour carries no
// information. No texture is sampled, so transparent texels still cast solid shadows.
const char* GlShaderSources::ShadowFragment() {
    return R"(
layout(location = 0) out vec4 outColor;
void main() { outColor = vec4(1.0); }
)";
}

// Positions arrive in world space, so there is no model matrix. Locations 1 and 2 are UV and
// colour here, unlike in MeshVertex. The bend must match the mesh one, or effects drift off the
// ground with distance.
const char* GlShaderSources::DynamicVertex() {
    return R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uView;
uniform mat4 uProjection;
uniform float uCurve;
out vec2 vUv;
out vec4 vColor;
out float vDistance;
void main() {
    vUv = aUv;
    vColor = aColor;
    vec4 view = uView * vec4(aPosition, 1.0);
    float depth = -view.z;
    view.y -= depth * depth * uCurve;
    vDistance = length(view.xyz);
    gl_Position = uProjection * view;
}
)";
}

// Kinds 0 and 1 shape their alpha only when untextured. Kind 2 ignores texture and uColor: it is
// black with the vertex alpha, full out to radius 0.25 and gone at 1.
const char* GlShaderSources::DynamicFragment() {
    return R"(
in vec2 vUv;
in vec4 vColor;
in float vDistance;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform int uHasTexture;
uniform int uKind;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform int uAdditive;
layout(location = 0) out vec4 outColor;
void main() {
    vec4 c = uColor * vColor;
    if (uHasTexture == 1) {
        c *= texture(uMainTex, vUv);
    } else if (uKind == 0) {
        // Untextured particles: soft round dots.
        float r = length(vUv * 2.0 - 1.0);
        c.a *= 1.0 - smoothstep(0.45, 1.0, r);
    } else if (uKind == 1) {
        // Trails: soft along both edges of the ribbon.
        float edge = 1.0 - abs(vUv.y * 2.0 - 1.0);
        c.a *= smoothstep(0.0, 0.6, edge);
    }
    if (uKind == 2) {
        float r = length(vUv * 2.0 - 1.0);
        c = vec4(0.0, 0.0, 0.0, vColor.a * (1.0 - smoothstep(0.25, 1.0, r)));
    }
    if (uFog == 1) {
        float f = clamp((vDistance - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        if (uAdditive == 1) c.rgb *= 1.0 - f;
        else c.rgb = mix(c.rgb, uFogColor, f);
    }
    if (c.a <= 0.002) discard;
    outColor = c;
}
)";
}

// Vertex indices 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3). Depth lands exactly on the far plane,
// so a strict less-than test against a buffer cleared to 1 would reject it.
const char* GlShaderSources::SkyVertex() {
    return R"(
out vec2 vNdc;
void main() {
    // One triangle that covers the screen, made from the vertex index.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vNdc = p * 2.0 - 1.0;
    gl_Position = vec4(vNdc, 1.0, 1.0);
}
)";
}

// Leaving the camera's position out of the matrix makes the unprojected point a pure direction.
// The horizon colour holds until dir.y is about -0.02, and the top colour is reached near 0.53.
// The t * (2 - t) curve eases out: halfway is already 75% top colour.
const char* GlShaderSources::SkyFragment() {
    return R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;  // of the camera's rotation only
uniform vec3 uTop;
uniform vec3 uHorizon;
layout(location = 0) out vec4 outColor;
void main() {
    // Blend by how far above the horizon this pixel looks.
    vec4 p = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(p.xyz / p.w);
    float t = clamp(dir.y * 1.8 + 0.04, 0.0, 1.0);
    outColor = vec4(mix(uHorizon, uTop, t * (2.0 - t)), 1.0);
}
)";
}

// Pixel (0, 0) maps to the lower-left corner and y grows upward; on a 1280x720 uScreen, (640, 360)
// lands in the centre.
const char* GlShaderSources::OverlayVertex() {
    return R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutlineColor;
layout(location = 4) in vec3 aShade;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutlineColor;
out vec3 vShade;
void main() {
    vUv = aUv;
    vColor = aColor;
    vOutlineColor = aOutlineColor;
    vShade = aShade;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";
}

// With an outline reach of 0.2 the body starts at 0.3, so a distance of 0.4 shows the outline
// colour and 0.6 the fill. The 0.001 floor keeps the smoothstep edges apart where the field is
// flat, since equal edges are undefined.
const char* GlShaderSources::OverlayFragment() {
    return R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vOutlineColor;
in vec3 vShade;  // distance field (1) or image (0), outline reach, extra softness
uniform sampler2D uTexture;
layout(location = 0) out vec4 outColor;
void main() {
    vec4 texel = texture(uTexture, vUv);
    if (vShade.x < 0.5) {
        outColor = vColor * texel;
        return;
    }
    // Text: the edge sits at 0.5; smooth over about one screen pixel whatever the size,
    // so letters stay crisp when big and do not shimmer when small.
    float d = texel.a;
    float w = max(fwidth(d) * 0.75, 0.001) + vShade.z;
    float fill = smoothstep(0.5 - w, 0.5 + w, d);
    float edge = 0.5 - vShade.y;
    float body = smoothstep(edge - w, edge + w, d);
    vec4 c = mix(vOutlineColor, vColor, fill);
    outColor = vec4(c.rgb, c.a * body);
}
)";
}

}  // namespace engine
