#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/AssetDescription.h"
#include "engine/render/Material.h"

namespace engine {

// Which way a ribbon faces: toward the camera, or along the object's own up axis so it
// lies flat on what the object stands on (tracks on the ground).
enum class TrailAlignment { View, Up };
void from_json(const nlohmann::json& j, TrailAlignment& a);

// A ribbon left behind a moving object: a point is dropped whenever the object has
// moved `minVertexDistance` since the last one, and each point fades out `time`
// seconds after it was dropped. The ribbon turns to face the camera. Points live in a
// ring of `maxPoints` made once; when it is full the oldest point goes.
class TrailRenderer : public Component {
public:
    float time = 0.6f;  // seconds a point lives
    float startWidth = 0.25f, endWidth = 0.0f;
    Color startColor{1, 1, 1, 0.9f};
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.15f;
    bool emitting = true;  // drops new points while set; old ones still fade
    int maxPoints = 128;
    TrailAlignment alignment = TrailAlignment::View;
    AssetDescription materialDescription =
        AssetDescription::Parse(R"({"mode": "transparent", "shader": "unlit"})");

    struct Point {
        Vec3 position{0, 0, 0};
        Vec3 up{0, 1, 0};  // the object's up axis when it was dropped
        double birth = 0;  // game time it was dropped
    };

    TrailRenderer() = default;
    TrailRenderer(const TrailRenderer& other);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Forgets every point (a trail taken from a pool starts fresh).
    void Clear();
    // Drops expired points and adds one if the object moved far enough, at game time `now`.
    void Step(double now);

    int positionCount() const { return count_; }
    // Point `i`, 0 = the newest.
    const Point& GetPoint(int i) const;
    // The moment the trail was last stepped, for ageing points while drawing.
    double lastTime() const { return lastTime_; }
    Material* sharedMaterial() const;

private:
    void EnsureStorage();
    std::vector<Point> ring_;
    int head_ = 0;  // index of the newest point
    int count_ = 0;
    double lastTime_ = 0;
    Vec3 lastDrop_{0, 0, 0};
    bool hasLastDrop_ = false;
    mutable std::shared_ptr<Material> material_;
};

}  // namespace engine
