/*
 * Records where a moving object has been, as timed points in a fixed ring, for a ribbon to be
 * drawn from. Each LateUpdate passes the world's clock to Step, which first retires old points and
 * then may add one at the object's position. Enabling and disabling only enter and remove the
 * component from the render scene, so the points survive a disable until Clear or a later Step
 * drops them.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/World.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderScene.h"

namespace engine {

void from_json(const nlohmann::json& j, TrailAlignment& a) {
    std::string name = j.get<std::string>();
    if (name == "view")
        a = TrailAlignment::View;
    else if (name == "up")
        a = TrailAlignment::Up;
    else
        throw nlohmann::json::type_error::create(302, "alignment must be view or up", &j);
}

TrailRenderer::TrailRenderer(const TrailRenderer& other)
    : Component(other),
      time(other.time),
      startWidth(other.startWidth),
      endWidth(other.endWidth),
      startColor(other.startColor),
      endColor(other.endColor),
      minVertexDistance(other.minVertexDistance),
      emitting(other.emitting),
      maxPoints(other.maxPoints),
      alignment(other.alignment),
      materialDescription(other.materialDescription),
      material_(other.material_) {}  // the copy starts without points

void TrailRenderer::Awake() {
    EnsureStorage();
}
void TrailRenderer::OnEnable() {
    AddToRenderScene(this);
}
void TrailRenderer::OnDisable() {
    RemoveFromRenderScene(this);
}

// A ring of the wanted size is left untouched, points included; any other size starts again empty.
// The floor of 2 keeps the modulo arithmetic on the ring valid even when maxPoints is zero or
// negative.
void TrailRenderer::EnsureStorage() {
    size_t want = static_cast<size_t>(std::max(maxPoints, 2));
    if (ring_.size() != want) {
        ring_.assign(want, Point{});
        head_ = 0;
        count_ = 0;
    }
}

void TrailRenderer::Clear() {
    count_ = 0;
    head_ = 0;
    // Without a last drop the next emitting Step adds a point at once, whatever the distance.
    hasLastDrop_ = false;
}

const TrailRenderer::Point& TrailRenderer::GetPoint(int i) const {
    int n = static_cast<int>(ring_.size());
    // Adding n before the second modulo handles the negative remainder C++ gives: with head_ 1, i
    // 3 and n 128, -2 becomes slot 126. The ring must not be empty.
    return ring_[static_cast<size_t>(((head_ - i) % n + n) % n)];
}

void TrailRenderer::LateUpdate() {
    Step(world().clock().time);
}

void TrailRenderer::Step(double now) {
    if (ring_.empty()) EnsureStorage();
    lastTime_ = now;
    // Oldest points are at the back of the ring: drop them while expired.
    while (count_ > 0 && now - GetPoint(count_ - 1).birth > static_cast<double>(time)) --count_;
    if (!emitting) return;
    // Measured from the last point dropped (even an expired one), so an object at
    // rest leaves nothing.
    Vec3 here = transform().position();
    if (hasLastDrop_ && glm::length(here - lastDrop_) < minVertexDistance) return;
    hasLastDrop_ = true;
    lastDrop_ = here;
    int n = static_cast<int>(ring_.size());
    // In a full ring the slot after the newest holds the oldest point, so it is overwritten and
    // count_ stays at n.
    head_ = (head_ + 1) % n;
    ring_[static_cast<size_t>(head_)] = Point{here, transform().up(), now};
    count_ = std::min(count_ + 1, n);
}

Material* TrailRenderer::sharedMaterial() const {
    // Looked up on first use and then kept, so later changes to materialDescription do not reach
    // it. While there is no current RenderAssets the result is null and the next call tries again.
    if (!material_)
        if (RenderAssets* assets = RenderAssets::Current())
            material_ = assets->MaterialFor(materialDescription);
    return material_.get();
}

}  // namespace engine
