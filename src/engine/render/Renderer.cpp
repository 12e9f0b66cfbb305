/*
 * Turns the render scene into a flat FrameData that a concrete renderer draws in Execute. Render
 * settles the quality for the frame, sorts the cameras and has BuildPass fill one CameraPass for
 * each, then adds labels, counts the cost and executes. The passes share the frame's instance,
 * batch and vertex arrays and refer to their own part by begin and end indices, so the order in
 * which things are appended matters. Meshes, materials and cameras are held as raw pointers that
 * must stay valid until Execute returns.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/QualitySettings.h"
#include "engine/core/Service.h"
#include "engine/core/World.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/DebugLabel.h"
#include "engine/render/ImageIO.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ShaderGlobals.h"
#include "engine/render/TrailRenderer.h"

namespace engine {

namespace {

// Six planes (normal . p + d >= 0 inside) of a projection, in view space.
struct Frustum {
    Vec4 planes[6];
    // glm stores columns first, so m[c][r] walks along a row. A point is inside when -w <= x <= w
    // in clip space; the left side, x + w >= 0, becomes row3 + row0, and the other planes follow
    // the same pattern.
    explicit Frustum(const Mat4& m) {
        Vec4 row0{m[0][0], m[1][0], m[2][0], m[3][0]};
        Vec4 row1{m[0][1], m[1][1], m[2][1], m[3][1]};
        Vec4 row2{m[0][2], m[1][2], m[2][2], m[3][2]};
        Vec4 row3{m[0][3], m[1][3], m[2][3], m[3][3]};
        planes[0] = row3 + row0;
        planes[1] = row3 - row0;
        planes[2] = row3 + row1;
        planes[3] = row3 - row1;
        planes[4] = row3 + row2;
        planes[5] = row3 - row2;
        // Unit normals turn the plane equation into a true distance, which Intersects needs in
        // order to compare it with a radius.
        for (Vec4& p : planes) p /= glm::length(Vec3(p));
    }
    // Rejects a sphere only when it lies wholly behind one plane. One just outside a corner can
    // still pass, which costs a draw but never drops something visible.
    bool Intersects(Vec3 center, float radius) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), center) + p.w < -radius) return false;
        return true;
    }
};

// A sphere in GL view space moved the way the world bend moves it, grown by how much
// the bend differs across it.
void BendSphere(Vec3& center, float& radius, float curve) {
    // GL view space looks down -z, so depth is positive ahead. With depth 100 and curve 0.001 the
    // centre drops by 100 * 100 * 0.001 = 10 and the radius grows by 2 * 0.1, to 1.2 times its
    // size.
    float depth = -center.z;
    if (curve == 0 || depth <= 0) return;
    center.y -= depth * depth * curve;
    radius += 2.0f * std::abs(depth * curve) * radius;
}

// The layer is wrapped to 0..31 because shifting a 32-bit value by 32 or more is undefined; layer
// 33 would test bit 1.
bool LayerDrawn(uint32_t mask, int layer) {
    return (mask >> (layer & 31)) & 1u;
}

// Alpha is left alone, since intensity should not change it.
Color Scale(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// Stands in when a world has no enabled settings. It is built once on first use and is never
// enabled, so it does not enter the scene's lists.
const RenderSettings& DefaultSettings() {
    static const RenderSettings defaults;
    return defaults;
}

}  // namespace

// Clearing a vector keeps its capacity, so a steady scene stops allocating after its first frames.
// Batches index into `instances` and `dynamicVertices`, so all of these have to be emptied
// together.
void FrameData::Clear() {
    instances.clear();
    batches.clear();
    shadowBatches.clear();
    dynamicVertices.clear();
    dynamicBatches.clear();
    passes.clear();
    overlay = nullptr;
}

// Reserves room up front so typical frames do not grow the lists, and builds the one material that
// all blob shadows share, which lets them go out as a single run.
Renderer::Renderer() {
    frame_.instances.reserve(2048);
    frame_.batches.reserve(512);
    frame_.shadowBatches.reserve(256);
    frame_.dynamicVertices.reserve(16384);
    frame_.dynamicBatches.reserve(128);
    frame_.passes.reserve(4);
    cameras_.reserve(8);
    opaque_.reserve(2048);
    transparent_.reserve(256);
    casters_.reserve(2048);
    dynamicItems_.reserve(256);
    blobMaterial_ = std::make_shared<Material>();
    blobMaterial_->name = "blob shadow";
    blobMaterial_->mode = RenderMode::Transparent;
    blobMaterial_->shader = ShaderKind::Unlit;
}

Renderer::~Renderer() = default;

// Copies everything, then passes the two restricted values through their setters. The shadow map
// size is stored as given and only limited per frame in Render.
void Renderer::SetQuality(const RenderQuality& quality) {
    quality_ = quality;
    SetAntiAliasing(quality.antiAliasing);
    SetRenderScale(quality.renderScale);
}

void Renderer::SetAntiAliasing(int samples) {
    // Rounds down to a supported count: 8 gives 4, 3 gives 2 and 1 gives 0.
    quality_.antiAliasing = samples >= 4 ? 4 : (samples >= 2 ? 2 : 0);
}

void Renderer::SetRenderScale(float scale) {
    quality_.renderScale = std::clamp(scale, 0.25f, 1.0f);
}

// Gives the size of the scaled world target, at least one pixel a side: 1920 x 1080 at 0.5 is 960
// x 540. At full scale the integers are taken over directly, so no float rounding can alter them.
void Renderer::WorldSize(int width, int height, float scale, int& worldWidth, int& worldHeight) {
    scale = std::clamp(scale, 0.25f, 1.0f);
    worldWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    worldHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    if (scale >= 1.0f) worldWidth = width, worldHeight = height;
}

// The default has no pixels to give and leaves its outputs untouched; SaveLastFrame turns that
// into an error message.
bool Renderer::ReadPixels(std::vector<uint8_t>&, int&, int&) {
    return false;
}

// Both failures return with `error` filled, before the counter moves, so `screenshotsSaved_`
// counts only files that were written.
bool Renderer::SaveLastFrame(const std::string& path, std::string& error) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadPixels(rgba, w, h)) {
        error = std::string("the ") + name() + " renderer has no frame to save";
        return false;
    }
    if (!ImageIO::WritePng(path, w, h, rgba.data())) {
        error = "cannot write " + path;
        return false;
    }
    Debug::Log("Renderer: saved " + path);
    ++screenshotsSaved_;
    return true;
}

void Renderer::Render(World& world, int width, int height) {
    stats_.Clear();
    frame_.Clear();
    frame_.width = std::max(width, 1);
    frame_.height = std::max(height, 1);
    frame_.overlay = &overlay_;
    // The game's quality settings, when installed, win over the renderer's own.
    if (const QualitySettings* q = Service<QualitySettings>::Get()) {
        // These overwrite the stored quality and remain there if the service is later removed. Map
        // size and render scale are not touched and still come from SetQuality.
        quality_.shadows = q->shadows;
        quality_.shadowDistance = q->shadowDistance;
        SetAntiAliasing(q->antiAliasing);
    }
    // The budget is applied to a copy, so the asked quality returns in full as soon as the budget
    // is relaxed.
    active_ = quality_;
    active_.antiAliasing = std::min(active_.antiAliasing, std::max(budget_.maxAntiAliasing, 0));
    // A budget can leave a count of 1, which means no multisampling.
    if (active_.antiAliasing < 2) active_.antiAliasing = 0;
    active_.shadowMapSize =
        std::clamp(std::min(active_.shadowMapSize, budget_.maxShadowMapSize), 256, 4096);
    // The scales multiply, then hit the floor: 0.5 asked with a budget of 0.4 gives 0.2, which is
    // raised to 0.25.
    active_.renderScale = std::clamp(quality_.renderScale * budget_.renderScale, 0.25f, 1.0f);
    WorldSize(frame_.width, frame_.height, active_.renderScale, frame_.worldWidth,
              frame_.worldHeight);

    cameras_.clear();
    RenderScene* scene = RenderScene::Current();
    if (!scene) {
        // Components had nowhere to register: whoever made this renderer forgot the scene.
        if (!reportedNoScene_)
            Debug::LogError("Renderer: no RenderScene is installed; drawing an empty frame");
        // Remembers the report, so a missing scene does not log an error every frame. The empty
        // frame is still counted and executed.
        reportedNoScene_ = true;
        CountStats();
        Execute(frame_);
        overlay_.Clear();
        return;
    }
    for (Camera* c : scene->cameras())
        if (&c->world() == &world && c->isActiveAndEnabled()) cameras_.push_back(c);
    // By depth, ties in the order the cameras were enabled. An insertion sort: there are
    // few cameras, and std::stable_sort would allocate every frame.
    for (size_t i = 1; i < cameras_.size(); ++i)
        for (size_t k = i; k > 0 && cameras_[k]->depth < cameras_[k - 1]->depth; --k)
            std::swap(cameras_[k], cameras_[k - 1]);
    // Passes are appended in camera order, so a camera with a higher depth comes later in the
    // frame.
    for (Camera* c : cameras_) BuildPass(world, *scene, *c);
    DrawLabels(world, *scene);

    // Has to follow DrawLabels, because the labels add overlay quads that are counted too.
    CountStats();
    Execute(frame_);
    // Waits until Execute has drawn the frame it reads back. The path is cleared even on failure,
    // so a request is tried once and not on every following frame.
    if (!screenshotPath_.empty()) {
        std::string error;
        if (!SaveLastFrame(screenshotPath_, error))
            Debug::LogError("Renderer: screenshot " + screenshotPath_ + " not saved: " + error);
        screenshotPath_.clear();
    }
    // Emptied last, so whatever is queued between two calls of Render belongs to the next frame.
    overlay_.Clear();
}

// Copies camera, look and sun into a pass, culls and batches the mesh renderers, then has the
// shadow and dynamic collectors append their parts. The pass is stored at the very end, once its
// index ranges are complete.
void Renderer::BuildPass(World& world, RenderScene& scene, Camera& camera) {
    camera.SetTargetSize(frame_.width, frame_.height);
    CameraPass pass;
    pass.camera = &camera;
    // Screen points stay in the frame's pixels (the UI and touches use them); only the
    // viewport is in the world target's pixels.
    const float ww = static_cast<float>(frame_.worldWidth),
                wh = static_cast<float>(frame_.worldHeight);
    // `rect` is a fraction of the target: x 0.5 on a world target 960 pixels wide starts at pixel
    // 480. Width and height are held to at least one pixel.
    pass.viewportX = static_cast<int>(std::lround(camera.rect.x * ww));
    pass.viewportY = static_cast<int>(std::lround(camera.rect.y * wh));
    pass.viewportWidth = std::max(1, static_cast<int>(std::lround(camera.rect.width * ww)));
    pass.viewportHeight = std::max(1, static_cast<int>(std::lround(camera.rect.height * wh)));
    pass.view = camera.worldToCameraMatrix();
    pass.projection = camera.projectionMatrix();
    pass.cameraPosition = camera.transform().position();

    const RenderSettings* found = scene.SettingsFor(world);
    const RenderSettings& look = found ? *found : DefaultSettings();
    pass.clearFlags = camera.clearFlags;
    pass.clearColor =
        camera.clearFlags == CameraClearFlags::Skybox ? look.skyColor : camera.backgroundColor;
    // A horizon alpha of 0 selects the flat sky, which is then just the clear colour.
    pass.skyGradient = camera.clearFlags == CameraClearFlags::Skybox && look.skyHorizonColor.a > 0;
    pass.skyTop = look.skyColor;
    pass.skyHorizon = look.skyHorizonColor;
    pass.ambient = look.ambientLight;
    pass.fog = look.fog;
    pass.fogColor = look.fogColor;
    pass.fogStart = look.fogStartDistance;
    // Keeps the fog range longer than zero: start 40 and end 40 become 40 and 40.01.
    pass.fogEnd = std::max(look.fogEndDistance, look.fogStartDistance + 0.01f);
    // Read from the global rather than from `look`, because another component may own the bend.
    pass.curvePara = Shader::GetGlobalFloat("_CurvePara");

    const Light* sun = scene.SunFor(world);
    if (sun) {
        pass.hasSun = true;
        pass.sunDirection = sun->direction();
        pass.sunColor = Scale(sun->color, sun->intensity);
        pass.shadowStrength = sun->shadowStrength;
        pass.shadowBias = sun->shadowBias;
    }
    // Without a sun this is false, and CollectDynamic may then draw blob shadows instead.
    pass.shadows = sun && sun->shadows && active_.shadows && active_.shadowDistance > 0;
    pass.shadowDistance = active_.shadowDistance;
    pass.shadowMapSize = active_.shadowMapSize;

    // Visible mesh renderers.
    Frustum frustum(pass.projection);
    opaque_.clear();
    transparent_.clear();
    for (MeshRenderer* r : scene.meshRenderers()) {
        if (&r->world() != &world) continue;
        const Mesh* mesh = r->sharedMesh().get();
        const Material* material = r->sharedMaterial();
        // Nothing to draw here, so it counts as neither visible nor culled.
        if (!mesh || !material || mesh->indices.empty()) continue;
        int layer = r->gameObject()->layer();
        if (!LayerDrawn(camera.cullingMask, layer)) {
            ++stats_.culledRenderers;
            continue;
        }
        const Bounds& b = r->worldBounds();
        Vec3 center = b.center();
        // A distance of 0 means the layer has no limit of its own, and the distance test is
        // skipped.
        if (camera.layerCullDistances[static_cast<size_t>(layer)] > 0 &&
            camera.IsBeyondCullDistance(layer, center)) {
            ++stats_.culledRenderers;
            continue;
        }
        // The frustum was built from the projection alone, so the sphere must be in view space.
        // The bend is applied there too, or objects would be culled where they are not drawn.
        Vec3 viewCenter = Vec3(pass.view * Vec4(center, 1));
        // Half the box's diagonal, so the sphere encloses the whole box.
        float radius = glm::length(b.extents());
        BendSphere(viewCenter, radius, pass.curvePara);
        if (!frustum.Intersects(viewCenter, radius)) {
            ++stats_.culledRenderers;
            continue;
        }
        ++stats_.visibleRenderers;
        // Holds the address of the transform's matrix, not a copy; `emit` copies it into the frame
        // later in this call, so transforms must not change in between.
        Visible v{mesh,          material, &r->transform().localToWorldMatrix(),
                  -viewCenter.z, radius,   r->receiveShadows};
        (material->mode == RenderMode::Opaque ? opaque_ : transparent_).push_back(v);
    }

    // Opaque: grouped by material and mesh so equal ones become one instanced draw.
    std::sort(opaque_.begin(), opaque_.end(), [](const Visible& a, const Visible& b) {
        // The order of the addresses means nothing in itself; it only brings equal materials and
        // meshes next to each other.
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.receiveShadows < b.receiveShadows;
    });
    // Transparent: far to near, merging neighbours that happen to match.
    // (std::sort with a full order rather than std::stable_sort, which allocates.)
    std::sort(transparent_.begin(), transparent_.end(), [](const Visible& a, const Visible& b) {
        if (a.depth != b.depth) return a.depth > b.depth;
        // The matrix address breaks ties, so equal depths have a definite order.
        return a.model < b.model;
    });
    // Turns a sorted list into batches over consecutive instances. Items A, A, B give a batch of
    // two starting at the first new instance and a batch of one starting two further on.
    auto emit = [&](const std::vector<Visible>& items, uint32_t& begin, uint32_t& end) {
        begin = static_cast<uint32_t>(frame_.batches.size());
        for (const Visible& v : items) {
            // Only batches added by this call may be extended; merging across `begin` would mix
            // opaque with transparent, or one camera's pass with another's.
            InstanceBatch* last = frame_.batches.size() > begin ? &frame_.batches.back() : nullptr;
            if (!last || last->mesh != v.mesh || last->material != v.material ||
                last->receiveShadows != v.receiveShadows)
                frame_.batches.push_back({v.mesh, v.material,
                                          static_cast<uint32_t>(frame_.instances.size()), 0,
                                          v.receiveShadows, v.depth - v.radius});
            frame_.instances.push_back(*v.model);
            InstanceBatch& batch = frame_.batches.back();
            ++batch.instanceCount;
            // Keeps the closest front edge of all instances, which the near to far sort below uses
            // as the batch's depth.
            batch.nearestDepth = std::min(batch.nearestDepth, v.depth - v.radius);
        }
        end = static_cast<uint32_t>(frame_.batches.size());
    };
    emit(opaque_, pass.opaqueBegin, pass.opaqueEnd);
    // Opaque batches near to far: what is in front fills the depth buffer first, so the
    // shading of what it hides is skipped (a software rasteriser pays for every pixel
    // shaded). Ties keep a stable order by material so frames do not flicker.
    std::sort(frame_.batches.begin() + pass.opaqueBegin, frame_.batches.begin() + pass.opaqueEnd,
              [](const InstanceBatch& a, const InstanceBatch& b) {
                  if (a.nearestDepth != b.nearestDepth) return a.nearestDepth < b.nearestDepth;
                  if (a.material != b.material) return a.material < b.material;
                  if (a.mesh != b.mesh) return a.mesh < b.mesh;
                  // Only the batch records move in this sort. Their instances stay in place, and
                  // `firstInstance` still finds them.
                  return a.firstInstance < b.firstInstance;
              });
    // Runs after the opaque sort and begins where the opaque range ended; CountStats walks both as
    // one range.
    emit(transparent_, pass.transparentBegin, pass.transparentEnd);

    if (pass.shadows) CollectShadowCasters(world, scene, pass);
    CollectDynamic(world, scene, pass, camera);
    frame_.passes.push_back(pass);
}

// Builds the light's view and projection for the shadowed slice of the view, then gathers the
// casters into batches of equal mesh. It needs the pass's camera, sun direction, shadow distance
// and map size to be set.
void Renderer::CollectShadowCasters(World& world, RenderScene& scene, CameraPass& pass) {
    const Camera& camera = *pass.camera;
    // Fit a square light box around the slice of the view that gets shadows.
    float nearZ = std::max(camera.nearClipPlane, 0.01f);
    // The slice ends at the shadow distance or the far plane, whichever is nearer, and stays at
    // least 0.1 deep so the box cannot collapse.
    float farZ = std::max(std::min(pass.shadowDistance, camera.farClipPlane), nearZ + 0.1f);
    float tanHalf = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    float aspect = camera.aspect();
    Vec3 corners[8];
    Vec3 center{0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        // The bits of `i` choose the corner: bit 0 right or left, bit 1 top or bottom, bit 2 far
        // or near. So 5 is the right, bottom, far one.
        float z = (i & 4) ? farZ : nearZ;
        float y = ((i & 2) ? 1.0f : -1.0f) * tanHalf * z;
        float x = ((i & 1) ? 1.0f : -1.0f) * tanHalf * aspect * z;
        corners[i] = camera.CameraToWorldPoint({x, y, z});
        center += corners[i] / 8.0f;
    }
    // The distance to the farthest corner gives a sphere, whose size does not depend on where the
    // camera looks. It is then rounded up to quarter units: 10.1 becomes 10.25.
    float radius = 0;
    for (const Vec3& c : corners) radius = std::max(radius, glm::length(c - center));
    radius =
        std::ceil(radius * 4.0f) / 4.0f;  // steps, so the box does not breathe as the view turns
    Vec3 dir = glm::normalize(pass.sunDirection);
    // lookAt needs an up vector that is not parallel to the view direction, so a nearly vertical
    // sun uses z.
    Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const float backOff = 60.0f;  // casters this far up-light of the box still cast into it
    // With a radius of 30 the eye sits 90 from the centre, the box spans depths 60 to 120, and the
    // far plane at 130 leaves 10 to spare.
    Mat4 lightView = glm::lookAt(center - dir * (radius + backOff), center, up);
    Mat4 lightProj =
        glm::ortho(-radius, radius, -radius, radius, 0.1f, 2.0f * radius + backOff + 10.0f);
    // Snap to whole texels so shadow edges do not crawl when the camera moves.
    Mat4 vp = lightProj * lightView;
    Vec4 origin = vp * Vec4(0, 0, 0, 1);
    // Clip space is 2 units wide, so one unit holds half the map: 1024 texels for a map of 2048.
    // The world origin is rounded to that grid and the whole projection shifted by the difference.
    float texels = static_cast<float>(pass.shadowMapSize) * 0.5f;
    Vec2 snapped = glm::round(Vec2(origin) * texels) / texels;
    Mat4 snap = glm::translate(Mat4(1.0f), Vec3(snapped - Vec2(origin), 0));
    pass.shadowViewProjection = snap * vp;

    casters_.clear();
    for (MeshRenderer* r : scene.meshRenderers()) {
        // Objects outside the camera's frustum are kept on purpose of the test below, since their
        // shadows can still fall into view.
        if (&r->world() != &world || !r->castShadows) continue;
        const Mesh* mesh = r->sharedMesh().get();
        const Material* material = r->sharedMaterial();
        if (!mesh || !material || material->mode != RenderMode::Opaque || mesh->indices.empty())
            continue;
        if (!LayerDrawn(camera.cullingMask, r->gameObject()->layer())) continue;
        const Bounds& b = r->worldBounds();
        Vec3 lc = Vec3(lightView * Vec4(b.center(), 1));
        float rad = glm::length(b.extents());
        // Compared in light space: out when the sphere misses the square box sideways, or, in the
        // next test, lies wholly past the far plane.
        if (std::abs(lc.x) > radius + rad || std::abs(lc.y) > radius + rad) continue;
        if (-lc.z - rad > 2.0f * radius + backOff + 10.0f) continue;
        // The material is left null because only the shape matters here, so casters with different
        // materials but the same mesh share a draw.
        casters_.push_back({mesh, nullptr, &r->transform().localToWorldMatrix(), 0, 0, false});
    }
    std::sort(casters_.begin(), casters_.end(),
              [](const Visible& a, const Visible& b) { return a.mesh < b.mesh; });
    pass.shadowBegin = static_cast<uint32_t>(frame_.shadowBatches.size());
    for (const Visible& v : casters_) {
        // Starts a batch for the first caster of this pass or when the mesh changes, so a run
        // never continues from the previous camera's casters.
        if (frame_.shadowBatches.size() == pass.shadowBegin ||
            frame_.shadowBatches.back().mesh != v.mesh)
            frame_.shadowBatches.push_back(
                {v.mesh, nullptr, static_cast<uint32_t>(frame_.instances.size()), 0, false});
        frame_.instances.push_back(*v.model);
        ++frame_.shadowBatches.back().instanceCount;
    }
    pass.shadowEnd = static_cast<uint32_t>(frame_.shadowBatches.size());
}

// Records the vertices appended since `firstVertex`, so call it after appending. A run extends the
// last one when material and kind match and they touch: vertices 0 to 5 followed by 6 to 11 become
// one run of 12. The size check stops it from joining a run of an earlier pass.
void Renderer::AddDynamicRun(const Material* material, DynamicKind kind, uint32_t firstVertex) {
    uint32_t count = static_cast<uint32_t>(frame_.dynamicVertices.size()) - firstVertex;
    if (count == 0) return;
    auto& runs = frame_.dynamicBatches;
    if (!runs.empty() && runs.back().material == material && runs.back().kind == kind &&
        runs.back().firstVertex + runs.back().vertexCount == firstVertex &&
        runs.size() > passDynamicBegin_) {
        runs.back().vertexCount += count;
        return;
    }
    runs.push_back({material, kind, firstVertex, count});
}

void Renderer::CollectDynamic(World& world, RenderScene& scene, CameraPass& pass,
                              const Camera& camera) {
    pass.dynamicBegin = static_cast<uint32_t>(frame_.dynamicBatches.size());
    passDynamicBegin_ = pass.dynamicBegin;
    // The rows of the view matrix's rotation are the camera's right and up axes in world space,
    // used to turn particles towards it.
    Vec3 right{pass.view[0][0], pass.view[1][0], pass.view[2][0]};
    Vec3 up{pass.view[0][1], pass.view[1][1], pass.view[2][1]};
    auto viewDepth = [&](Vec3 p) { return -(pass.view * Vec4(p, 1)).z; };

    // Blob shadows lie on the ground under everything else that is see-through.
    if (!pass.shadows && active_.blobShadowsWhenNoShadows) {
        uint32_t first = static_cast<uint32_t>(frame_.dynamicVertices.size());
        for (BlobShadow* blob : scene.blobShadows()) {
            if (&blob->world() != &world ||
                !LayerDrawn(camera.cullingMask, blob->gameObject()->layer()))
                continue;
            Vec3 c, n;
            float diameter = 0, alpha = 0;
            if (!blob->Place(c, n, diameter, alpha)) continue;
            // Two axes at right angles to the ground normal span the quad. For a normal of +y they
            // are x and z; a normal along z would make the product vanish, so x is used instead.
            // Both are scaled to half the diameter.
            Vec3 t1 = glm::cross(n, Vec3(0, 0, 1));
            if (glm::length(t1) < 1e-4f) t1 = glm::cross(n, Vec3(1, 0, 0));
            t1 = glm::normalize(t1) * (diameter * 0.5f);
            Vec3 t2 = glm::normalize(glm::cross(t1, n)) * (diameter * 0.5f);
            uint32_t color = PackColor(Color{0, 0, 0, alpha});
            DynamicVertex a{c - t1 - t2, {0, 0}, color}, b{c + t1 - t2, {1, 0}, color};
            DynamicVertex d{c + t1 + t2, {1, 1}, color}, e{c - t1 + t2, {0, 1}, color};
            frame_.dynamicVertices.insert(frame_.dynamicVertices.end(), {a, b, d, a, d, e});
        }
        // All blobs go in as one run ahead of the sorted items, so they lie beneath particles and
        // trails.
        AddDynamicRun(blobMaterial_.get(), DynamicKind::BlobShadow, first);
    }

    dynamicItems_.clear();
    for (ParticleSystem* ps : scene.particleSystems())
        if (&ps->world() == &world && ps->particleCount() > 0 &&
            LayerDrawn(camera.cullingMask, ps->gameObject()->layer()))
            dynamicItems_.push_back(
                {viewDepth(ps->transform().position()), DynamicKind::Particles, ps});
    for (TrailRenderer* tr : scene.trails())
        if (&tr->world() == &world && tr->positionCount() > 0 &&
            LayerDrawn(camera.cullingMask, tr->gameObject()->layer()))
            dynamicItems_.push_back(
                {viewDepth(tr->transform().position()), DynamicKind::Trail, tr});
    // Sorts whole systems and trails by the position of their transform, far to near; particles
    // within a system are not sorted against each other.
    std::sort(dynamicItems_.begin(), dynamicItems_.end(),
              [](const DynamicItem& a, const DynamicItem& b) {
                  if (a.depth != b.depth) return a.depth > b.depth;
                  return a.source < b.source;
              });
    for (const DynamicItem& item : dynamicItems_) {
        uint32_t first = static_cast<uint32_t>(frame_.dynamicVertices.size());
        if (item.kind == DynamicKind::Particles) {
            // `kind` tells which type `source` is cast back to, so it must match what was pushed
            // above.
            auto* ps = static_cast<const ParticleSystem*>(item.source);
            AppendParticles(*ps, right, up, pass.cameraPosition);
            DynamicKind kind = item.kind;
            // The sprite changes the kind, which also keeps systems with different sprites from
            // merging into one run.
            if (ps->sprite == ParticleSprite::Glint) kind = DynamicKind::Glint;
            if (ps->sprite == ParticleSprite::Puff) kind = DynamicKind::Puff;
            AddDynamicRun(ps->sharedMaterial(), kind, first);
        } else {
            auto* tr = static_cast<const TrailRenderer*>(item.source);
            AppendTrail(*tr, pass.cameraPosition);
            AddDynamicRun(tr->sharedMaterial(), item.kind, first);
        }
    }
    pass.dynamicEnd = static_cast<uint32_t>(frame_.dynamicBatches.size());
}

// Appends two triangles for each particle, facing the camera or, when stretched, lying along its
// motion.
void Renderer::AppendParticles(const ParticleSystem& ps, const Vec3& right, const Vec3& up,
                               const Vec3& cameraPosition) {
    Mat4 toWorld = ps.simulationToWorld();
    bool world = ps.worldSpace;
    const bool stretched = ps.renderMode == ParticleRenderMode::Stretched;
    for (const Particle& p : ps.particles()) {
        Vec3 c = world ? p.position : Vec3(toWorld * Vec4(p.position, 1));
        float h = ps.CurrentSize(p) * 0.5f;
        uint32_t color = PackColor(ps.CurrentColor(p));
        Vec3 r = right * h, u = up * h;
        if (stretched) {
            // Laid along the particle's motion, its tail behind it, and turned about that
            // line to face the camera (so streaks rushing past a view fan out from it).
            const Vec3 v = world ? p.velocity : Vec3(toWorld * Vec4(p.velocity, 0));
            const float speed = glm::length(v);
            const Vec3 across = glm::cross(v, cameraPosition - c);
            const float acrossLength = glm::length(across);
            // A particle at rest, or moving straight at the camera, has no usable line to turn
            // about and keeps the plain square.
            if (speed > 1e-5f && acrossLength > 1e-6f) {
                const Vec3 along = v / speed;
                // With h 0.5, length scale 2, speed 10 and velocity scale 0.1, half is 0.5 * (2 +
                // 1) = 1.5. Moving the centre back by that much leaves the front edge at the
                // particle's position.
                const float half = 0.5f * (2 * h * ps.lengthScale + speed * ps.velocityScale);
                c -= along * half;
                r = along * half;
                u = across / acrossLength * h;
            }
        }
        DynamicVertex a{c - r - u, {0, 0}, color}, b{c + r - u, {1, 0}, color};
        DynamicVertex d{c + r + u, {1, 1}, color}, e{c - r + u, {0, 1}, color};
        frame_.dynamicVertices.insert(frame_.dynamicVertices.end(), {a, b, d, a, d, e});
    }
    // Added for each pass that draws the system, so two cameras count its particles twice.
    stats_.particles += ps.particleCount();
}

// Builds a strip of quads through the trail's points. While emitting, the transform's current
// position is put in front as point 0, so the strip reaches the moving object and stored points
// shift by one.
void Renderer::AppendTrail(const TrailRenderer& trail, const Vec3& cameraPosition) {
    int stored = trail.positionCount();
    bool withHead = trail.emitting;
    int count = stored + (withHead ? 1 : 0);
    if (count < 2) return;
    double now = trail.lastTime();
    // Keeps the age division below from dividing by zero when `time` is 0.
    float life = std::max(trail.time, 1e-4f);
    Vec3 head = trail.transform().position();
    auto pointAt = [&](int i) {
        return withHead ? (i == 0 ? head : trail.GetPoint(i - 1).position)
                        : trail.GetPoint(i).position;
    };
    auto ageAt = [&](int i) {
        if (withHead && i == 0) return 0.0f;
        // Age as a fraction of the trail's life: born at 9, seen at 10 with a time of 2 gives 0.5.
        return static_cast<float>(now - trail.GetPoint(withHead ? i - 1 : i).birth) / life;
    };
    auto mix = [](const Color& a, const Color& b, float t) {
        return Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                     a.a + (b.a - a.a) * t};
    };
    const bool flat = trail.alignment == TrailAlignment::Up;
    auto upAt = [&](int i) {
        if (withHead && i == 0) return trail.transform().up();
        return trail.GetPoint(withHead ? i - 1 : i).up;
    };
    Vec3 lastSide{1, 0, 0};
    DynamicVertex prevL{}, prevR{};
    for (int i = 0; i < count; ++i) {
        Vec3 p = pointAt(i);
        // Uses the neighbours on both sides; at either end the point itself takes the place of the
        // missing one.
        Vec3 tangent = pointAt(std::max(i - 1, 0)) - pointAt(std::min(i + 1, count - 1));
        Vec3 side = glm::cross(tangent, flat ? upAt(i) : cameraPosition - p);
        float len = glm::length(side);
        // When points coincide or the tangent is parallel to the facing vector there is no side,
        // so the previous one is reused and the strip does not twist.
        side = len > 1e-6f ? side / len : lastSide;
        lastSide = side;
        float t = std::clamp(ageAt(i), 0.0f, 1.0f);
        // From width 1 to 0, an age of 0.25 gives width 0.75 and so 0.375 to each side.
        float halfWidth = 0.5f * (trail.startWidth + (trail.endWidth - trail.startWidth) * t);
        uint32_t color = PackColor(mix(trail.startColor, trail.endColor, t));
        DynamicVertex l{p - side * halfWidth, {t, 0}, color},
            r{p + side * halfWidth, {t, 1}, color};
        // The first point only sets the left and right edge; each later one closes a quad, so n
        // points give n - 1 segments.
        if (i > 0) {
            frame_.dynamicVertices.insert(frame_.dynamicVertices.end(),
                                          {prevL, prevR, r, prevL, r, l});
            ++stats_.trailSegments;
        }
        prevL = l;
        prevR = r;
    }
}

// Draws the labels once per frame, through a single camera, into the overlay.
void Renderer::DrawLabels(World& world, RenderScene& scene) {
    const Camera* camera = nullptr;
    // A camera tagged MainCamera wins, the last such one in depth order; without any, the first
    // camera is kept.
    for (const Camera* c : cameras_)
        if (c->gameObject()->tag() == "MainCamera" || !camera) camera = c;
    if (!camera) return;
    // Labels belong to the world: they sit under every screen the UI queued this frame.
    const size_t firstLabel = overlay_.quads().size();
    float curve = Shader::GetGlobalFloat("_CurvePara");
    for (const DebugLabel* label : scene.labels()) {
        if (&label->world() != &world || label->text.empty()) continue;
        // Projects with the bend applied, so a label stays with its object where the world curves
        // away.
        Vec3 screen =
            camera->WorldToScreenPointBent(label->transform().position() + label->offset, curve);
        // Drops labels behind the camera or closer than its near plane.
        if (screen.z <= camera->nearClipPlane) continue;
        float width = SpriteBatch::TextWidth(label->text, label->scale);
        overlay_.DrawText({screen.x - width * 0.5f, screen.y}, label->text, label->color,
                          label->scale);
    }
    overlay_.MoveToBack(firstLabel);
}

// Derives the cost from the finished lists rather than from GL calls, so it does not depend on how
// Execute draws. Culling, particle and trail counts were already added while the passes were
// built.
void Renderer::CountStats() {
    stats_.cameras = static_cast<int>(frame_.passes.size());
    for (const CameraPass& pass : frame_.passes) {
        if (pass.skyGradient) {
            ++stats_.drawCalls;
            stats_.triangles += 2;
        }
        for (uint32_t i = pass.shadowBegin; i < pass.shadowEnd; ++i) {
            const InstanceBatch& b = frame_.shadowBatches[i];
            ++stats_.drawCalls;
            ++stats_.shadowDrawCalls;
            stats_.triangles += b.mesh->triangleCount() * static_cast<int>(b.instanceCount);
            if (b.instanceCount > 1) ++stats_.instancedBatches;
        }
        // One range covers opaque and transparent batches, which lie next to each other.
        for (uint32_t i = pass.opaqueBegin; i < pass.transparentEnd; ++i) {
            const InstanceBatch& b = frame_.batches[i];
            ++stats_.drawCalls;
            stats_.triangles += b.mesh->triangleCount() * static_cast<int>(b.instanceCount);
            if (b.instanceCount > 1) ++stats_.instancedBatches;
        }
        for (uint32_t i = pass.dynamicBegin; i < pass.dynamicEnd; ++i) {
            ++stats_.drawCalls;
            // Dynamic geometry has no index list: three vertices make a triangle.
            stats_.triangles += static_cast<int>(frame_.dynamicBatches[i].vertexCount / 3);
        }
    }
    // Overlay: one draw per run of quads with the same texture.
    const Texture* current = nullptr;
    // Needed because a quad's texture may be null, which equals the starting value of `current`.
    // Textures A, A, B, A make three draws and eight triangles.
    bool first = true;
    for (const OverlayQuad& q : overlay_.quads()) {
        if (first || q.texture != current) {
            ++stats_.drawCalls;
            current = q.texture;
            first = false;
        }
        stats_.triangles += 2;
    }
}

}  // namespace engine
