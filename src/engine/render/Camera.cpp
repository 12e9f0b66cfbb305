/*
 * Reads camera settings from JSON, picks the main camera and converts points between world,
 * camera, viewport and screen space. The conversions are chained: screen goes through viewport,
 * and viewport through camera space, so the field of view and aspect enter at the viewport step
 * and the rect at the screen step. Throughout the point conversions z stays the distance along the
 * camera's forward axis, which lets a result be converted back.
 */
#include "engine/render/Camera.h"

#include <nlohmann/json.hpp>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Screen.h"
#include "engine/render/WorldBend.h"

namespace engine {

void from_json(const nlohmann::json& j, LayerCullDistances& d) {
    // Layers the JSON does not mention stay at 0, which IsBeyondCullDistance reads as "use the far
    // plane".
    d.values.fill(0);
    if (j.is_array()) {
        if (j.size() > 32)
            throw nlohmann::json::type_error::create(302, "at most 32 layer distances", &j);
        for (size_t i = 0; i < j.size(); ++i) d.values[i] = j[i].get<float>();
    } else if (j.is_object()) {
        for (auto& [key, value] : j.items()) {
            int layer = -1;
            // A key that is not a number leaves layer at -1, so the range check below reports it
            // as the same type error.
            try {
                layer = std::stoi(key);
            } catch (const std::exception&) {
            }
            if (layer < 0 || layer > 31)
                throw nlohmann::json::type_error::create(302, "layer keys are 0..31", &j);
            d.values[static_cast<size_t>(layer)] = value.get<float>();
        }
    } else {
        throw nlohmann::json::type_error::create(302, "layer distances are an array or an object",
                                                 &j);
    }
}

void from_json(const nlohmann::json& j, CameraClearFlags& flags) {
    std::string name = j.get<std::string>();
    if (name == "skybox")
        flags = CameraClearFlags::Skybox;
    else if (name == "solidColor")
        flags = CameraClearFlags::SolidColor;
    else if (name == "depthOnly")
        flags = CameraClearFlags::DepthOnly;
    else if (name == "nothing")
        flags = CameraClearFlags::Nothing;
    else
        throw nlohmann::json::type_error::create(
            302, "clear flags: skybox, solidColor, depthOnly or nothing", &j);
}

void Camera::OnEnable() {
    AddToRenderScene(this);
}
void Camera::OnDisable() {
    RemoveFromRenderScene(this);
}

// The first active camera tagged MainCamera wins outright. Otherwise the lowest depth is taken,
// and on a tie the one earlier in the scene's list. Cameras of other worlds are skipped only when
// there is a current world. Null when nothing qualifies.
Camera* Camera::main() {
    World* world = CurrentWorld();
    RenderScene* scene = RenderScene::Current();
    if (!scene) return nullptr;
    Camera* best = nullptr;
    for (Camera* c : scene->cameras()) {
        if (world && &c->world() != world) continue;
        if (!c->isActiveAndEnabled()) continue;
        if (c->gameObject()->tag() == "MainCamera") return c;
        if (!best || c->depth < best->depth) best = c;
    }
    return best;
}

// A width or height of zero or less makes that dimension follow the screen again.
void Camera::SetTargetSize(int width, int height) {
    targetWidth_ = width;
    targetHeight_ = height;
}

int Camera::targetWidth() const {
    return targetWidth_ > 0 ? targetWidth_ : Screen::width();
}
int Camera::targetHeight() const {
    return targetHeight_ > 0 ? targetHeight_ : Screen::height();
}

float Camera::aspect() const {
    float h = pixelHeight();
    return h > 0 ? pixelWidth() / h : 1.0f;
}

Mat4 Camera::worldToCameraMatrix() const {
    // The inverse of the camera's pose without scale, then z flipped: the world is
    // left-handed with the camera looking along +z, GL looks along -z.
    const Transform& t = transform();
    Mat4 pose = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(pose);
}

Mat4 Camera::projectionMatrix() const {
    // The near plane is kept above zero and the far plane beyond it, since the projection divides
    // by their difference.
    float n = std::max(nearClipPlane, 1e-4f);
    float f = std::max(farClipPlane, n + 1e-3f);
    return glm::perspective(glm::radians(fieldOfView), aspect(), n, f);
}

// Here z is positive in front of the camera, unlike worldToCameraMatrix, which flips it for GL.
// Scale is ignored in both.
Vec3 Camera::WorldToCameraPoint(Vec3 world) const {
    return glm::inverse(transform().rotation()) * (world - transform().position());
}

Vec3 Camera::CameraToWorldPoint(Vec3 cameraSpace) const {
    return transform().position() + transform().rotation() * cameraSpace;
}

// The visible area spans 0 to 1 on both axes, with the centre at 0.5. With a 90 degree field of
// view and aspect 1, camera-space point (1, 0, 2) has ndcX 1 / (2 * 1) = 0.5 and lands at (0.75,
// 0.5, 2).
Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec3 c = WorldToCameraPoint(world);
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    // Points behind the camera mirror through it like a projection does; keep z signed.
    float z = std::abs(c.z) > 1e-6f ? c.z : 1e-6f;
    float ndcX = c.x / (z * tanHalf * aspect());
    float ndcY = c.y / (z * tanHalf);
    return {ndcX * 0.5f + 0.5f, ndcY * 0.5f + 0.5f, c.z};
}

// The inverse of WorldToViewportPoint: viewport.z says how far ahead the point lies, and at z = 0
// every x and y collapses onto the camera's position.
Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
    float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    float ndcX = viewport.x * 2 - 1, ndcY = viewport.y * 2 - 1;
    Vec3 c{ndcX * viewport.z * tanHalf * aspect(), ndcY * viewport.z * tanHalf, viewport.z};
    return CameraToWorldPoint(c);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 v = WorldToViewportPoint(world);
    float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
    // The rect is a fraction of the target: on a target 800 wide, a rect with x 0.5 and width 0.5
    // puts viewport x 0.5 at pixel 600.
    return {(rect.x + v.x * rect.width) * w, (rect.y + v.y * rect.height) * h, v.z};
}

Vec3 Camera::WorldToScreenPointBent(Vec3 world, float curvePara) const {
    // The bend is applied in camera space, then the point returns to world space so that the
    // ordinary projection can be reused.
    return WorldToScreenPoint(
        CameraToWorldPoint(WorldBend::Bend(WorldToCameraPoint(world), curvePara)));
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    float w = static_cast<float>(targetWidth()), h = static_cast<float>(targetHeight());
    // An empty rect has no inverse, so it maps to viewport 0 rather than dividing by zero.
    float vx = rect.width > 0 ? (screen.x / w - rect.x) / rect.width : 0;
    float vy = rect.height > 0 ? (screen.y / h - rect.y) / rect.height : 0;
    return ViewportToWorldPoint({vx, vy, screen.z});
}

Ray Camera::ViewportPointToRay(Vec2 viewport) const {
    // The ray starts on the near plane, not at the camera, so hit distances are measured from
    // there.
    Vec3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    Vec3 origin = transform().position();
    return {onNear, glm::normalize(onNear - origin)};
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    Vec3 p = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    return {p, glm::normalize(p - transform().position())};
}

bool Camera::IsBeyondCullDistance(int layer, Vec3 point) const {
    // The mask keeps the index within the 32 entries.
    size_t l = static_cast<size_t>(layer & 31);
    float limit = layerCullDistances[l] > 0 ? layerCullDistances[l] : farClipPlane;
    // For a point 4 ahead and 3 to the side, the spherical distance is 5 and the forward distance
    // 4, so a limit of 4.5 culls it only in spherical mode.
    float distance = layerCullSpherical
                         ? glm::length(point - transform().position())
                         : glm::dot(point - transform().position(), transform().forward());
    return distance > limit;
}

}  // namespace engine
