#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

// Owns every game object and drives the component lifecycle. The application calls
// the phases of a frame in order: RunFixedUpdate (per fixed step), RunUpdate,
// RunInvokes, RunLateUpdate, FlushDestroyed.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }

    // Counts writes to the transforms of this world's objects, so a system that mirrors
    // them (the physics world) can tell at once that nothing moved.
    uint64_t transformWriteCount() const { return transformWrites_; }

    // A new object whose lifecycle has not started: fill it, then Birth() its root.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // A new live object (Awake/OnEnable run as components are added).
    GameObject* NewGameObject(std::string name, Transform* parent = nullptr);
    // Starts the lifecycle of an unborn subtree: Awake and OnEnable in depth-first order
    // for the active parts.
    void Birth(GameObject* root);

    // Deep copy of `original` and its children, components copied with their values,
    // references into the copied subtree redirected to the copy. The copy is live.
    GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                            bool worldPositionStays = false);
    // The same copy left unborn, for loaders that adjust it before it starts.
    GameObject* CloneUnborn(const GameObject* original, Transform* parent = nullptr);

    // Destroys at the end of this frame, or after `delay` seconds of game time.
    void Destroy(GameObject* go, float delay = 0);
    void Destroy(Component* component);
    // Runs OnDisable/OnDestroy now; memory is still released at the end of the frame.
    void DestroyImmediate(GameObject* go);

    // First live root object with that name, or a path "Root/Child/..." from a root.
    GameObject* Find(std::string_view path) const;
    std::vector<GameObject*> Roots() const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    size_t ObjectCount() const;

    // Replaces the current world scene: every root object not marked to survive is
    // destroyed now, then the loader builds the named scene. Returns false (and
    // logs) when the loader does not know the scene.
    using SceneLoader = std::function<bool(World&, std::string_view sceneName)>;
    void SetSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
    bool LoadScene(std::string_view sceneName);
    const std::string& activeSceneName() const { return activeScene_; }

    // Tells every live, active component that the app lost or regained focus / quits.
    void BroadcastApplicationFocus(bool hasFocus);
    void BroadcastApplicationQuit();

    void RunFixedUpdate();
    void RunUpdate();
    void RunInvokes();
    void RunLateUpdate();
    void FlushDestroyed();

    // Invoke plumbing (use Component::Invoke).
    using InvokeThunk = void (*)(Component*, const MethodKey&);
    void AddInvoke(Component* owner, const MethodKey& key, InvokeThunk thunk, float delay, float repeat);
    void CancelInvoke(const Component* owner, const MethodKey* key);
    bool IsInvoking(const Component* owner, const MethodKey& key) const;

private:
    friend class GameObject;
    friend class Transform;
    friend class Component;
    void AwakeAndEnable(GameObject* go);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void Register(Component* c);
    GameObject* CloneTree(const GameObject* src, Transform* parent,
                          std::vector<std::pair<const Object*, Object*>>& map);
    template <class Fn>
    void ForEachLive(Fn&& fn) const;

    struct Invocation {
        Component* owner;
        std::shared_ptr<LifeToken> token;
        MethodKey key;
        InvokeThunk thunk;
        double due;
        float repeat;
        bool cancelled;
    };
    struct DelayedDestroy {
        WeakRef<GameObject> target;
        double due;
    };

    Clock clock_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> updateList_;  // creation order; null where destroyed
    std::vector<Invocation> invokes_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<GameObject*> pendingDestroy_;
    std::vector<std::unique_ptr<Component>> deadComponents_;
    SceneLoader sceneLoader_;
    std::string activeScene_;
    int pendingComponentRemovals_ = 0;  // components destroyed on live objects
    uint64_t transformWrites_ = 0;
};

// The world in force, for the static facades; set by whoever runs the frame.
World* CurrentWorld();

// Template members that need the World.

template <class T>
void Component::Invoke(void (T::*method)(), float seconds) {
    world().AddInvoke(
        this, MethodKey::Of(method),
        [](Component* c, const MethodKey& k) {
            void (T::*m)();
            std::memcpy(&m, k.bytes, sizeof(m));
            (static_cast<T*>(c)->*m)();
        },
        seconds, -1);
}

template <class T>
void Component::InvokeRepeating(void (T::*method)(), float seconds, float repeatRate) {
    world().AddInvoke(
        this, MethodKey::Of(method),
        [](Component* c, const MethodKey& k) {
            void (T::*m)();
            std::memcpy(&m, k.bytes, sizeof(m));
            (static_cast<T*>(c)->*m)();
        },
        seconds, repeatRate);
}

template <class T>
void Component::CancelInvoke(void (T::*method)()) {
    MethodKey key = MethodKey::Of(method);
    world().CancelInvoke(this, &key);
}

template <class T>
bool Component::IsInvoking(void (T::*method)()) const {
    return world().IsInvoking(this, MethodKey::Of(method));
}

template <class Fn>
void World::ForEachLive(Fn&& fn) const {
    for (auto& o : objects_)
        if (o->IsAlive() && !o->destroyRequested_ && o->born_) fn(o.get());
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (auto& o : objects_) {
        if (!o->IsAlive() || o->destroyRequested_ || !o->born_) continue;
        if (!includeInactive && !o->activeInHierarchy()) continue;
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (auto& o : objects_) {
        if (!o->IsAlive() || o->destroyRequested_ || !o->born_) continue;
        if (!includeInactive && !o->activeInHierarchy()) continue;
        for (auto& c : o->components())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

}  // namespace engine
