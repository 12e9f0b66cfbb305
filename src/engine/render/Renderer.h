#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SpriteBatch.h"

namespace engine {

class World;
class RenderScene;
class MeshRenderer;
class ParticleSystem;
class TrailRenderer;

// Instances of one mesh with one material, drawn in one call.
struct InstanceBatch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;  // null in the shadow pass
    uint32_t firstInstance = 0;          // into FrameData::instances
    uint32_t instanceCount = 0;
    bool receiveShadows = true;
    float nearestDepth = 0;  // of its nearest instance, for drawing opaque near to far
};

// A vertex of geometry made on the CPU each frame (particles, trails, blob shadows).
struct DynamicVertex {
    Vec3 position{0, 0, 0};
    Vec2 uv{0, 0};
    uint32_t color = 0xFFFFFFFFu;
};

// The value is the shader's kind: 0 soft dots, 1 ribbons, 2 blob shadows, 3 glints,
// 4 puffs.
enum class DynamicKind { Particles, Trail, BlobShadow, Glint, Puff };

// A run of dynamic triangles sharing a material.
struct DynamicBatch {
    const Material* material = nullptr;
    DynamicKind kind = DynamicKind::Particles;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
};

// Everything one camera draws this frame, resolved on the CPU; a backend only
// submits it. Ranges index into the FrameData arrays.
struct CameraPass {
    const Camera* camera = nullptr;
    int viewportX = 0, viewportY = 0, viewportWidth = 1, viewportHeight = 1;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color clearColor{};
    bool skyGradient = false;  // fill the background from skyTop to skyHorizon
    Color skyTop{}, skyHorizon{};
    Mat4 view{1.0f}, projection{1.0f};
    Vec3 cameraPosition{0, 0, 0};
    // The look of the scene.
    Color ambient{};
    bool fog = false;
    Color fogColor{};
    float fogStart = 0, fogEnd = 1;
    float curvePara = 0;
    bool hasSun = false;
    Vec3 sunDirection{0, -1, 0};  // the way the light travels
    Color sunColor{};             // colour x intensity
    // Shadow map of the sun for this camera.
    bool shadows = false;
    Mat4 shadowViewProjection{1.0f};
    float shadowStrength = 0.6f, shadowBias = 0.002f, shadowDistance = 40;
    int shadowMapSize = 2048;
    uint32_t shadowBegin = 0, shadowEnd = 0;  // FrameData::shadowBatches
    uint32_t opaqueBegin = 0, opaqueEnd = 0;  // FrameData::batches
    uint32_t transparentBegin = 0, transparentEnd = 0;
    uint32_t dynamicBegin = 0, dynamicEnd = 0;  // FrameData::dynamicBatches
};

// One frame's draw lists. Cleared and refilled every frame; capacity is kept, so a
// steady scene renders without heap allocations.
struct FrameData {
    int width = 0, height = 0;            // the frame (and its overlay) in pixels
    int worldWidth = 0, worldHeight = 0;  // the world's target: the frame x render scale
    std::vector<Mat4> instances;
    std::vector<InstanceBatch> batches;
    std::vector<InstanceBatch> shadowBatches;
    std::vector<DynamicVertex> dynamicVertices;
    std::vector<DynamicBatch> dynamicBatches;
    std::vector<CameraPass> passes;
    const SpriteBatch* overlay = nullptr;
    void Clear();
};

// Draws a world: every enabled camera in order of depth, then the 2D overlay. The
// culling, sorting and batching are shared; backends (GL, null) only submit the
// resulting FrameData, so the null renderer counts exactly what the GL one draws.
class Renderer {
public:
    Renderer();
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    virtual const char* name() const = 0;

    // Draws `world` into a frame of width x height pixels (the window's drawable size).
    void Render(World& world, int width, int height);

    // The 2D pass of the next frame (cleared after each Render).
    SpriteBatch& overlay() { return overlay_; }
    // What the last Render cost.
    const RenderStats& stats() const { return stats_; }
    // The draw lists of the last Render (for tests and tools).
    const FrameData& lastFrame() const { return frame_; }

    // The quality asked for.
    const RenderQuality& quality() const { return quality_; }
    void SetQuality(const RenderQuality& quality);
    // The limits of the frame-time guard; the last frame was drawn with activeQuality().
    const RenderBudget& budget() const { return budget_; }
    void SetBudget(const RenderBudget& budget) { budget_ = budget; }
    const RenderQuality& activeQuality() const { return active_; }
    // MSAA sample count 0, 2 or 4 (others are rounded down to those).
    void SetAntiAliasing(int samples);
    // The world's share of the frame's size along each side (clamped to 0.25 .. 1).
    void SetRenderScale(float scale);
    // The size the world is drawn at for a frame of width x height.
    static void WorldSize(int width, int height, float scale, int& worldWidth, int& worldHeight);

    // Saves the next rendered frame to a PNG file (see screenshotsSaved).
    void RequestScreenshot(std::string path) { screenshotPath_ = std::move(path); }
    // Writes the last rendered frame to a PNG file now; false with the reason in
    // `error` (not logged) when the backend has no pixels or the file cannot be written.
    bool SaveLastFrame(const std::string& path, std::string& error);
    // How many requested or direct screenshots were written.
    int screenshotsSaved() const { return screenshotsSaved_; }
    // The last frame's pixels, rows top to bottom; false when the backend has none.
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);

protected:
    // Submits a prepared frame.
    virtual void Execute(const FrameData& frame) = 0;

    RenderQuality quality_;
    RenderBudget budget_;
    RenderQuality active_;  // quality_ within budget_, this frame

private:
    void BuildPass(World& world, RenderScene& scene, Camera& camera);
    void CollectShadowCasters(World& world, RenderScene& scene, CameraPass& pass);
    void CollectDynamic(World& world, RenderScene& scene, CameraPass& pass, const Camera& camera);
    void AppendParticles(const ParticleSystem& ps, const Vec3& right, const Vec3& up,
                         const Vec3& cameraPosition);
    void AppendTrail(const TrailRenderer& trail, const Vec3& cameraPosition);
    void AddDynamicRun(const Material* material, DynamicKind kind, uint32_t firstVertex);
    void DrawLabels(World& world, RenderScene& scene);
    void CountStats();

    struct Visible {
        const Mesh* mesh;
        const Material* material;
        const Mat4* model;
        float depth;
        float radius;
        bool receiveShadows;
    };
    struct DynamicItem {
        float depth;
        DynamicKind kind;
        const void* source;
    };

    FrameData frame_;
    SpriteBatch overlay_;
    RenderStats stats_;
    std::string screenshotPath_;
    int screenshotsSaved_ = 0;
    bool reportedNoScene_ = false;
    std::vector<Camera*> cameras_;
    std::vector<Visible> opaque_, transparent_, casters_;
    std::vector<DynamicItem> dynamicItems_;
    std::shared_ptr<Material> blobMaterial_;
    size_t passDynamicBegin_ = 0;  // dynamic runs of earlier passes are never merged into
};

}  // namespace engine
