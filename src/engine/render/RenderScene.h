#pragma once
#include <cstddef>
#include <functional>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class RenderSettings;
class ParticleSystem;
class TrailRenderer;
class BlobShadow;
class DebugLabel;
class World;

// Everything that draws, registered by the components while they are enabled, so a
// renderer walks short lists instead of the whole scene. Entries of every world live
// here; renderers pick those of the world they draw. The app owns one and installs it
// with Service<RenderScene>; tests install their own.
class RenderScene {
public:
    // Room for many effects switched on and off as they are taken from pools, so that
    // doing so does not grow these lists while a scene runs.
    RenderScene() {
        particleSystems_.reserve(256);
        trails_.reserve(256);
    }

    // The scene in force, or nullptr when none is installed: components then register
    // nowhere and nothing is drawn.
    static RenderScene* Current();

    // Finds the ground below `from` within `maxDistance`: true with the hit point and
    // its normal. Set by whoever knows the ground (physics); blob shadows use it and
    // fall back to their own ground height without one.
    using GroundProbe =
        std::function<bool(Vec3 from, float maxDistance, Vec3& point, Vec3& normal)>;
    void SetGroundProbe(GroundProbe probe) { groundProbe_ = std::move(probe); }
    const GroundProbe& groundProbe() const { return groundProbe_; }

    void Add(Camera* c) { Insert(cameras_, c); }
    void Remove(Camera* c) { Erase(cameras_, c); }
    void Add(Light* l) { Insert(lights_, l); }
    void Remove(Light* l) { Erase(lights_, l); }
    void Add(MeshRenderer* r) { Insert(meshRenderers_, r); }
    void Remove(MeshRenderer* r) { Erase(meshRenderers_, r); }
    void Add(RenderSettings* s) { Insert(settings_, s); }
    void Remove(RenderSettings* s) { Erase(settings_, s); }
    void Add(ParticleSystem* p) { Insert(particleSystems_, p); }
    void Remove(ParticleSystem* p) { Erase(particleSystems_, p); }
    void Add(TrailRenderer* t) { Insert(trails_, t); }
    void Remove(TrailRenderer* t) { Erase(trails_, t); }
    void Add(BlobShadow* b) { Insert(blobShadows_, b); }
    void Remove(BlobShadow* b) { Erase(blobShadows_, b); }
    void Add(DebugLabel* l) { Insert(labels_, l); }
    void Remove(DebugLabel* l) { Erase(labels_, l); }

    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Light*>& lights() const { return lights_; }
    const std::vector<MeshRenderer*>& meshRenderers() const { return meshRenderers_; }
    const std::vector<RenderSettings*>& settings() const { return settings_; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particleSystems_; }
    const std::vector<TrailRenderer*>& trails() const { return trails_; }
    const std::vector<BlobShadow*>& blobShadows() const { return blobShadows_; }
    const std::vector<DebugLabel*>& labels() const { return labels_; }

    // The settings in force for `world` (the last enabled), or nullptr.
    RenderSettings* SettingsFor(const World& world) const;
    // The first enabled directional light of `world`, or nullptr.
    Light* SunFor(const World& world) const;

private:
    template <class T>
    static void Insert(std::vector<T*>& list, T* item) {
        for (T* x : list)
            if (x == item) return;
        list.push_back(item);
    }
    template <class T>
    static void Erase(std::vector<T*>& list, T* item) {
        // Keeps the order: the newest settings win and cameras tie-break by age.
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == item) {
                list.erase(list.begin() + static_cast<long>(i));
                return;
            }
    }
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<RenderSettings*> settings_;
    std::vector<ParticleSystem*> particleSystems_;
    std::vector<TrailRenderer*> trails_;
    std::vector<BlobShadow*> blobShadows_;
    std::vector<DebugLabel*> labels_;
    GroundProbe groundProbe_;
};

// Registers a component with the scene in force (none: nowhere) and takes it out again.
template <class T>
void AddToRenderScene(T* item) {
    if (RenderScene* scene = RenderScene::Current()) scene->Add(item);
}
template <class T>
void RemoveFromRenderScene(T* item) {
    if (RenderScene* scene = RenderScene::Current()) scene->Remove(item);
}

}  // namespace engine
