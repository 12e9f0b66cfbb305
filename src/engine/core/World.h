#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/CloneMap.h"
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

    // Counts writes to the watched transforms of this world's objects (Transform::
    // SetWatched), so a system that mirrors them (the physics world) can tell at once
    // that nothing it mirrors moved.
    uint64_t transformWriteCount() const { return transformWrites_; }
    // The same, only for watched transforms whose object is on `layer` (0..31).
    uint64_t transformWriteCount(int layer) const { return layerWrites_[layer & 31]; }

    // A new object whose lifecycle has not started: fill it, then Birth() its root.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // A new live object (Awake/OnEnable run as components are added).
    GameObject* NewGameObject(std::string name, Transform* parent = nullptr);
    // Starts the lifecycle of an unborn subtree: Awake and OnEnable in depth-first order
    // for the active parts.
    void Birth(GameObject* root);

    // Deep copy of `original` and its children, components copied through the
    // registry with their values, references into the copied subtree redirected to the
    // copy (registered reference fields, then Component::OnCloned). The copy is live.
    // An original holding a component that is not registered or cannot be copied is not
    // copied at all: the error names the type and the object, and the result is null.
    GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                            bool worldPositionStays = false);
    // The same copy left unborn, for loaders that adjust it before it starts.
    GameObject* CloneUnborn(const GameObject* original, Transform* parent = nullptr);

    // Destroys the object and its children now, or after `delay` seconds of game time:
    // OnDisable and OnDestroy run once, and from then on the objects and their
    // components read as dead everywhere (weak references, finds, the bus, delayed
    // calls). Their memory is released at the end of the frame, so code still running
    // on them this frame stays safe.
    void Destroy(GameObject* go, float delay = 0);
    // The same for one component; its object lives on.
    void Destroy(Component* component);
    // Kept for callers that say what they mean; destruction is always immediate.
    void DestroyImmediate(GameObject* go) { Destroy(go); }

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
    // The same replacement for a scene built ahead as unborn roots (a load spread over
    // frames): the old scene's roots go, `beforeBirth` runs (where the new roots' references
    // are resolved, against what survived), then the new roots are born.
    void ActivateScene(std::string_view sceneName, const std::vector<GameObject*>& roots,
                       const std::function<void()>& beforeBirth = {});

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
    void AddInvoke(Component* owner, const MethodKey& key, InvokeThunk thunk, float delay,
                   float repeat);
    void CancelInvoke(const Component* owner, const MethodKey* key);
    bool IsInvoking(const Component* owner, const MethodKey& key) const;

private:
    friend class GameObject;
    friend class Transform;
    friend class Component;
    void AwakeAndEnable(GameObject* go);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    // Brings every component below `root` in line with its object's activity after an
    // activation change or a move to another parent.
    void SyncActivation(GameObject* root);
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    // Marks a component dead and takes it out of the frame lists.
    void Retire(Component* c);
    void Register(Component* c);
    void Unregister(Component* c);
    bool CheckCopyable(const GameObject* original) const;
    GameObject* CloneTree(const GameObject* src, Transform* parent, CloneMap& map);
    template <class Fn>
    void ForEachLive(Fn&& fn) const;

    // Reusable scratch values (lists for tree walks, maps for copies), one per nesting
    // level because a hook may start another walk or copy, so activation changes and
    // copies allocate nothing once warm. A deque keeps the outer levels in place while a
    // deeper one is added. A lease hands out the next level, cleared, and gives it back.
    template <class T>
    class ScratchStack {
    public:
        class Lease {
        public:
            explicit Lease(ScratchStack& stack)
                : value(stack.inUse_ < stack.levels_.size() ? stack.levels_[stack.inUse_]
                                                            : stack.levels_.emplace_back()),
                  stack_(stack) {
                ++stack_.inUse_;
                value.clear();
            }
            ~Lease() {
                value.clear();
                --stack_.inUse_;
            }
            Lease(const Lease&) = delete;
            Lease& operator=(const Lease&) = delete;
            T& value;

        private:
            ScratchStack& stack_;
        };

    private:
        std::deque<T> levels_;
        size_t inUse_ = 0;
    };
    using ScratchList = ScratchStack<std::vector<GameObject*>>::Lease;
    using ScratchCloneMap = ScratchStack<CloneMap>::Lease;

    // Pre-order list of `root` and its descendants; with `skipInactive`, children that
    // are themselves switched off are left out with their subtrees.
    static void CollectSubtree(GameObject* root, std::vector<GameObject*>& out, bool skipInactive);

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
    size_t updateHoles_ = 0;              // null entries waiting for compaction
    std::vector<Invocation> invokes_;
    bool invokesCancelled_ = false;  // cancelled entries waiting for removal
    std::vector<DelayedDestroy> delayedDestroys_;
    size_t deadObjects_ = 0;                           // dead objects waiting to be freed
    std::vector<GameObject*> ownersOfDeadComponents_;  // live objects with dead components
    ScratchStack<std::vector<GameObject*>> scratchLists_;
    ScratchStack<CloneMap> scratchMaps_;
    SceneLoader sceneLoader_;
    std::string activeScene_;
    uint64_t transformWrites_ = 0;
    std::array<uint64_t, 32> layerWrites_{};
};

// The world in force, for the static facades; set by whoever runs the frame.
World* CurrentWorld();

// Template members that need the World.

template <class Self, class T>
requires std::derived_from<Self, T> && std::derived_from<Self, Component>
void Component::Invoke(Self* self, void (T::*method)(), float seconds) {
    InvokeRepeating(self, method, seconds, -1);
}

template <class Self, class T>
requires std::derived_from<Self, T> && std::derived_from<Self, Component>
void Component::InvokeRepeating(Self* self, void (T::*method)(), float seconds, float repeatRate) {
    if (!self || !self->gameObject()) return;
    void (Self::*own)() = method;
    self->world().AddInvoke(
        self, MethodKey::Of(own),
        [](Component* c, const MethodKey& k) {
            void (Self::*m)();
            std::memcpy(&m, k.bytes, sizeof(m));
            (static_cast<Self*>(c)->*m)();
        },
        seconds, repeatRate);
}

template <class Self, class T>
requires std::derived_from<Self, T> && std::derived_from<Self, Component>
void Component::CancelInvoke(Self* self, void (T::*method)()) {
    if (!self || !self->gameObject()) return;
    void (Self::*own)() = method;
    MethodKey key = MethodKey::Of(own);
    self->world().CancelInvoke(self, &key);
}

template <class Self, class T>
requires std::derived_from<Self, T> && std::derived_from<Self, Component>
bool Component::IsInvoking(const Self* self, void (T::*method)()) const {
    if (!self) return false;
    void (Self::*own)() = method;
    return self->gameObject() && self->world().IsInvoking(self, MethodKey::Of(own));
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
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    }
    return out;
}

}  // namespace engine
