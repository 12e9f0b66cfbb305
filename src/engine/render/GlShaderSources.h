#pragma once

namespace engine {

// GLSL sources of the GL renderer. They use only what GLSL ES 3.00 also has, so the
// same bodies compile on GLES 3 with the other version header.
class GlShaderSources {
public:
    static const char* DesktopHeader() { return "#version 330 core\n"; }
    static const char* EsHeader() {
        return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp "
               "sampler2DShadow;\n";
    }

    // Instanced meshes: world bend, one directional light, shadow map, fog.
    static const char* MeshVertex();
    static const char* MeshFragment();
    // Depth only, for the shadow map.
    static const char* ShadowVertex();
    static const char* ShadowFragment();
    // CPU-made geometry: particles, trails, blob shadows.
    static const char* DynamicVertex();
    static const char* DynamicFragment();
    // Background gradient.
    static const char* SkyVertex();
    static const char* SkyFragment();
    // 2D overlay quads in pixels.
    static const char* OverlayVertex();
    static const char* OverlayFragment();
};

}  // namespace engine
