#pragma once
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

    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;

protected:
    void Execute(const FrameData& frame) override;

private:
    struct Program {
        unsigned id = 0;
        bool Build(const char* name, const char* vertex, const char* fragment, std::string& error);
        int Uniform(const char* uniformName) const;
    };
    void EnsureTargets(int width, int height);
    void DestroyTargets();
    void EnsureShadowMap(int size);
    void UploadMesh(const Mesh& mesh);
    unsigned TextureId(const Texture* texture);
    void BindInstances(uint32_t firstInstance);
    void DrawShadowPass(const CameraPass& pass, const FrameData& frame);
    void DrawCameraPass(const CameraPass& pass, const FrameData& frame);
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
    Program mesh_, shadow_, dynamic_, sky_, overlay_;
    unsigned instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    unsigned dynamicVao_ = 0, dynamicBuffer_ = 0;
    size_t dynamicCapacity_ = 0;
    unsigned overlayVao_ = 0, overlayBuffer_ = 0;
    size_t overlayCapacity_ = 0;
    unsigned emptyVao_ = 0;
    // Offscreen targets: the one drawn into (maybe multisampled) and the resolved one.
    unsigned drawFbo_ = 0, drawColor_ = 0, drawDepth_ = 0;
    unsigned resolveFbo_ = 0, resolveColor_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0, targetSamples_ = -1;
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
