#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

// The OpenGL 3.3 core renderer (shaders kept to what GLES 3.0 has). It draws into an
// offscreen target (multisampled when anti-aliasing is on), resolves it and copies the
// result to the window's framebuffer, so MSAA can change at run time and screenshots
// read the same pixels a player sees. Needs a current GL context (see Window).
class GlRenderer : public Renderer {
public:
    GlRenderer();
    ~GlRenderer() override;

    const char* name() const override { return "gl"; }
    // Compiles the shaders and makes the fixed buffers; false when the context cannot
    // run them, with the reason (one line) in `error`.
    bool Initialize(std::string& error);
    bool initialized() const { return initialized_; }
    // Copy each frame to the window's framebuffer (off for offscreen-only rendering).
    void SetPresentToWindow(bool on) { presentToWindow_ = on; }
    // Compose the frame (the scaled-up world and the overlay) right in the window's
    // framebuffer, saving a full-size copy. The frame can then be read back only until
    // the window swaps, so runs that save the last frame later keep this off.
    void SetPresentDirect(bool on) { presentDirect_ = on; }

    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;

protected:
    void Execute(const FrameData& frame) override;

private:
    struct Program {
        unsigned id = 0;
        bool Build(const char* name, const char* vertex, const char* fragment, std::string& error,
                   const char* defines = "");
        int Uniform(const char* uniformName) const;
    };
    // A variant of the mesh program and the uniforms set per batch.
    struct MeshProgram {
        Program program;
        int color = -1, white = -1, lit = -1, additive = -1;
        void Locate();
    };
    // Bit 0: the material has a texture; bit 1: it receives the sun's shadow.
    static constexpr int kMeshVariants = 4;
    void PrepareMeshProgram(const MeshProgram& m, const CameraPass& pass);
    void EnsureTargets(int worldWidth, int worldHeight, int width, int height);
    void DestroyTargets();
    void EnsureShadowMap(int size);
    void UploadMesh(const Mesh& mesh);
    unsigned TextureId(const Texture* texture);
    void BindInstances(uint32_t firstInstance);
    void DrawShadowPass(const CameraPass& pass, const FrameData& frame);
    void DrawCameraPass(const CameraPass& pass, const FrameData& frame);
    void DrawSky(const CameraPass& pass);
    void DrawDynamic(const CameraPass& pass, const FrameData& frame);
    void DrawOverlay(const FrameData& frame);
    void SetLookUniforms(const Program& p, const CameraPass& pass);

    bool OwnedByUs(const std::weak_ptr<const void>& owner) const;

    // Tells our GPU handles from those of an earlier renderer: handles keep a weak
    // reference to it, and a token that is gone never compares equal to a new one.
    std::shared_ptr<const int> token_;
    std::shared_ptr<Texture> white_;  // what untextured materials sample
    bool initialized_ = false;
    int framesWithGlErrors_ = 0;
    bool presentToWindow_ = true;
    bool presentDirect_ = false;
    bool targetsDirect_ = false, lastFrameDirect_ = false;
    Program shadow_, dynamic_, sky_, overlay_;
    std::array<MeshProgram, kMeshVariants> meshVariants_;
    unsigned instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    unsigned dynamicVao_ = 0, dynamicBuffer_ = 0;
    size_t dynamicCapacity_ = 0;
    unsigned overlayVao_ = 0, overlayBuffer_ = 0;
    size_t overlayCapacity_ = 0;
    unsigned emptyVao_ = 0;
    // Offscreen targets: the world is drawn into the first (maybe multisampled, maybe
    // smaller than the frame), resolved into the second and scaled up into the third,
    // which carries the overlay. Without MSAA or scaling the later ones are the same.
    unsigned drawFbo_ = 0, drawColor_ = 0, drawDepth_ = 0;
    unsigned resolveFbo_ = 0, resolveColor_ = 0;
    unsigned finalFbo_ = 0, finalColor_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0, targetSamples_ = -1;
    int worldWidth_ = 0, worldHeight_ = 0;
    unsigned shadowFbo_ = 0, shadowTexture_ = 0;
    int shadowSize_ = 0;
    unsigned whiteTexture_ = 0;
    std::vector<unsigned> ownedBuffers_, ownedVaos_, ownedTextures_;
    struct OverlayVertex {
        float x, y, u, v;
        uint32_t color;
        uint32_t outlineColor;
        float shade, outline, softness;
    };
    std::vector<OverlayVertex> overlayVertices_;
};

}  // namespace engine
