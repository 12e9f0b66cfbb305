#pragma once
#include <array>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class World;

// A ray in world space.
struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// Per-layer cull distances; content writes 32 numbers, fewer (the rest 0), or an
// object {"10": 60, "12": 70} by layer number.
struct LayerCullDistances {
    std::array<float, 32> values{};
    float& operator[](size_t layer) { return values[layer & 31]; }
    float operator[](size_t layer) const { return values[layer & 31]; }
};
void from_json(const nlohmann::json& j, LayerCullDistances& d);

// What a camera clears before it draws.
enum class CameraClearFlags {
    Skybox,      // the scene's sky colour (RenderSettings)
    SolidColor,  // backgroundColor
    DepthOnly,   // keep the colours of cameras drawn before, clear depth
    Nothing,
};
// Content names: "skybox", "solidColor", "depthOnly", "nothing".
void from_json(const nlohmann::json& j, CameraClearFlags& flags);

// A perspective camera looking along its transform's forward (+z), x to the right of
// the picture, y up. Cameras draw in order of `depth`; each one culls by its mask,
// by per-layer distances and by its frustum.
//
// Screen points are pixels with (0, 0) at the lower left of the frame and z the
// distance in front of the camera in world units; viewport points are the same in
// 0..1 across the camera's rect.
class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
    uint32_t cullingMask = 0xFFFFFFFFu;  // bit n set: layer n is drawn
    float depth = 0;                     // lower draws first
    Rect rect{0, 0, 1, 1};               // part of the frame, normalised
    // Per layer: objects further than this are not drawn; 0 means the far plane.
    LayerCullDistances layerCullDistances;
    // Distance measured from the camera position (true) or along its forward axis.
    bool layerCullSpherical = false;

    void OnEnable() override;
    void OnDisable() override;

    // The camera whose object is tagged "MainCamera" (else the enabled camera of
    // lowest depth) in the current world, or nullptr.
    static Camera* main();

    // Size in pixels of the frame this camera draws into (the screen unless a
    // renderer or a test sets another).
    void SetTargetSize(int width, int height);
    int targetWidth() const;
    int targetHeight() const;
    float pixelWidth() const { return rect.width * static_cast<float>(targetWidth()); }
    float pixelHeight() const { return rect.height * static_cast<float>(targetHeight()); }
    float aspect() const;

    // World to GL view space (x right, y up, looking down -z).
    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;

    // World point to camera space: x right, y up, z ahead of the camera.
    Vec3 WorldToCameraPoint(Vec3 world) const;
    Vec3 CameraToWorldPoint(Vec3 cameraSpace) const;

    Vec3 WorldToScreenPoint(Vec3 world) const;
    // Where the point shows on screen once the world bend moved it (what the renderer
    // draws with "_CurvePara" = curvePara).
    Vec3 WorldToScreenPointBent(Vec3 world, float curvePara) const;
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Ray ScreenPointToRay(Vec2 screen) const;
    Ray ViewportPointToRay(Vec2 viewport) const;

    // Whether an object on `layer` at `point` is beyond its layer's cull distance
    // (or the far plane).
    bool IsBeyondCullDistance(int layer, Vec3 point) const;

private:
    int targetWidth_ = 0, targetHeight_ = 0;
};

}  // namespace engine
