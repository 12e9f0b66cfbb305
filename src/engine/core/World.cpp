/*
 * Runs the life of game objects and their components: creation, birth, activation, copying, frame
 * phases and destruction. An object starts unborn; Birth enters its components in updateList_ and
 * runs Awake and OnEnable on the active parts, and the phase methods then walk that list by index.
 * Destruction has two stages: hooks and dead marks come at once, while memory, list slots and
 * cancelled calls stay in place until FlushDestroyed. Loops that run hooks rely on this, since a
 * pointer or index they hold outlives whatever a hook destroys. FlushDestroyed must therefore not
 * be called from inside a hook or a phase.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Service.h"

namespace engine {

World* CurrentWorld() {
    return Service<World>::Get();
}

World::World() {
    invokes_.reserve(64);
    updateList_.reserve(1024);
    delayedDestroys_.reserve(64);
    ownersOfDeadComponents_.reserve(16);
}

World::~World() {
    // Index loop over a snapshot of the roots: a destroy hook may still create objects.
    std::vector<GameObject*> roots;
    // Only roots are gathered, because DestroyNow takes their children along.
    for (auto& o : objects_)
        if (o->IsAlive() && !o->destroyRequested_ && !o->transform().parent())
            roots.push_back(o.get());
    for (GameObject* root : roots) DestroyNow(root);
    invokes_.clear();
    objects_.clear();
}

// The object is heap-allocated on its own, so its address survives growth of objects_. It stays
// unborn here, which hides it from Find, Roots and ObjectCount until Birth.
GameObject* World::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(this, std::move(name)));
    GameObject* go = objects_.back().get();
    if (parent) go->transform().SetParent(parent, false);
    return go;
}

GameObject* World::NewGameObject(std::string name, Transform* parent) {
    GameObject* go = CreateObject(std::move(name), parent);
    Birth(go);
    return go;
}

// Appending during a phase is fine: the phase loops fix their count at the start, so a component
// registered by a hook waits for the next run.
void World::Register(Component* c) {
    c->updateIndex_ = static_cast<int>(updateList_.size());
    updateList_.push_back(c);
}

// The slot is set to null, not erased, so the stored indices of the others stay right and a
// running phase loop skips nobody. A negative index means not listed, which makes a second call
// harmless.
void World::Unregister(Component* c) {
    if (c->updateIndex_ < 0) return;
    updateList_[static_cast<size_t>(c->updateIndex_)] = nullptr;
    c->updateIndex_ = -1;
    ++updateHoles_;
}

// Parents come before their children. `skipInactive` is tested on children only, so `root` itself
// is listed even when switched off; SyncActivation needs that to disable a root that has just gone
// inactive.
void World::CollectSubtree(GameObject* root, std::vector<GameObject*>& out, bool skipInactive) {
    // Recursion keeps the walk free of allocations; trees are shallow.
    out.push_back(root);
    for (Transform* child : root->transform().children())
        if (!skipInactive || child->gameObject()->activeSelf_)
            CollectSubtree(child->gameObject(), out, skipInactive);
}

void World::Birth(GameObject* root) {
    if (!root || root->born_ || root->destroyRequested_) return;
    // Register first, so the update order is the depth-first creation order.
    ScratchList order(scratchLists_);
    CollectSubtree(root, order.value, false);
    // Part of the tree may be live already, for example a child made by NewGameObject under an
    // unborn parent. Registering it again would give it two update slots.
    std::erase_if(order.value, [](GameObject* go) { return go->born_; });
    // The whole subtree is marked born before the first Awake, so a hook can already find objects
    // further down the tree.
    for (GameObject* go : order.value) {
        go->born_ = true;
        for (auto& c : go->components_)
            if (!c->destroyed_) Register(c.get());
    }
    // Tested at each object's turn, because an earlier Awake may have destroyed it or switched it
    // off. Inactive objects are registered but not awoken; SyncActivation does that once they
    // become active.
    for (GameObject* go : order.value)
        if (!go->destroyRequested_ && go->activeInHierarchy()) AwakeAndEnable(go);
}

// May be called repeatedly on one object: awoken_ limits Awake to one run, and enabledCalled_
// keeps OnEnable from running again until an OnDisable has come between.
void World::AwakeAndEnable(GameObject* go) {
    // Index loop: a hook may add components to this object.
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->destroyed_ || go->destroyRequested_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (!go->activeInHierarchy()) return;  // Awake switched the object off
        // enabled_ is read after Awake, so a component that switches itself off there gets no
        // OnEnable.
        if (c->enabled_ && !c->enabledCalled_ && !c->destroyed_) EnableComponent(c);
    }
}

// The flag is set before the hook. If OnEnable destroys its own object, DestroyNow then sees the
// component as enabled and gives it the matching OnDisable.
void World::EnableComponent(Component* c) {
    c->enabledCalled_ = true;
    c->OnEnable();
}

// Cleared before the hook, so an OnDisable that deactivates or destroys its object is not called a
// second time.
void World::DisableComponent(Component* c) {
    c->enabledCalled_ = false;
    c->OnDisable();
}

void World::SyncActivation(GameObject* root) {
    if (!root->born_ || root->destroyRequested_) return;
    // Children switched off themselves are inactive before and after: leave them out.
    ScratchList subtree(scratchLists_);
    CollectSubtree(root, subtree.value, true);
    // Each object is brought in line with its state at the moment it is reached, so a
    // hook that switches or moves another object of the subtree is respected.
    for (GameObject* go : subtree.value) {
        if (!go->born_ || go->destroyRequested_) continue;
        if (go->activeInHierarchy()) {
            AwakeAndEnable(go);
        } else {
            for (size_t i = 0; i < go->components_.size(); ++i)
                if (Component* c = go->components_[i].get(); c->enabledCalled_) DisableComponent(c);
        }
    }
}

// Walks the whole tree before anything is created, so a refused copy leaves no half-built objects
// behind. It skips the same destroyed components and children as CloneTree, which can then use the
// registry entries without testing them.
bool World::CheckCopyable(const GameObject* original) const {
    auto& registry = ComponentRegistry::Instance();
    for (auto& c : original->components()) {
        if (c->destroyed_) continue;
        const Component& component = *c;
        const ComponentType* type = registry.Find(typeid(component));
        if (!type || !type->clone) {
            Debug::LogError("Instantiate: cannot copy \"" + original->name() +
                            "\": its component " + ReadableTypeName(typeid(component)) +
                            (type ? " has no copy constructor" : " is not registered"));
            return false;
        }
    }
    for (Transform* child : original->transform().children())
        if (!child->gameObject()->destroyRequested_ && !CheckCopyable(child->gameObject()))
            return false;
    return true;
}

GameObject* World::CloneTree(const GameObject* src, Transform* parent, CloneMap& map) {
    GameObject* copy = CreateObject(src->name(), parent);
    copy->layer_ = src->layer_;
    copy->tag_ = src->tag_;
    copy->activeSelf_ = src->activeSelf_;
    // The local values are written straight to the fields, and the single MarkDirty below covers
    // all three.
    copy->transform().localPosition_ = src->transform().localPosition();
    copy->transform().localRotation_ = src->transform().localRotation();
    copy->transform().localScale_ = src->transform().localScale();
    copy->transform().MarkDirty();
    copy->transform().children_.reserve(src->transform().children().size());
    copy->components_.reserve(src->components_.size());
    map.Add(src, copy);
    auto& registry = ComponentRegistry::Instance();
    for (auto& c : src->components()) {
        if (c->destroyed_) continue;
        const Component& original = *c;
        const ComponentType* type = registry.Find(typeid(original));  // checked before
        std::unique_ptr<Component> clone = type->clone(original);
        clone->gameObject_ = copy;
        // Records which copy stands for which original. References are not redirected yet, because
        // their targets may lie in a part of the tree that has not been copied.
        map.Add(c.get(), clone.get());
        map.AddComponent(clone.get(), type);
        copy->components_.push_back(std::move(clone));
    }
    for (Transform* child : src->transform().children())
        if (!child->gameObject()->destroyRequested_)
            CloneTree(child->gameObject(), &copy->transform(), map);
    return copy;
}

GameObject* World::CloneUnborn(const GameObject* original, Transform* parent) {
    if (!original) return nullptr;
    if (!original->IsAlive() || original->destroyRequested_) {
        Debug::LogError("Instantiate: \"" + original->name() +
                        "\" was destroyed and cannot be copied");
        return nullptr;
    }
    if (!CheckCopyable(original)) return nullptr;
    ScratchCloneMap scratch(scratchMaps_);
    CloneMap& map = scratch.value;
    // Built without a parent. If `parent` lay inside the original's own subtree, a copy attached
    // first would be walked and copied as one of the original's children.
    GameObject* copy = CloneTree(original, nullptr, map);
    map.Seal();
    for (auto& [component, type] : map.components())
        for (auto& f : type->fields)
            if (f.isReference && f.remap) f.remap(*component, map);
    // A separate loop, so that the registered references of all copied components are redirected
    // before the first OnCloned runs.
    for (auto& [component, type] : map.components()) component->OnCloned(map);
    if (parent) copy->transform().SetParent(parent, false);
    return copy;
}

GameObject* World::Instantiate(const GameObject* original, Transform* parent,
                               bool worldPositionStays) {
    GameObject* copy = CloneUnborn(original, nullptr);
    if (!copy) return nullptr;
    if (parent) {
        // Example without rotation or scaling: the original has local x 2 under a parent at 5, so
        // world x 7, and the new parent is at 10. Keeping the world pose gives the copy world x 7
        // and local x -3; otherwise it keeps local x 2 and lands at 12. The pose is set while the
        // copy is still a root.
        if (worldPositionStays) {
            copy->transform().SetPositionAndRotation(original->transform().position(),
                                                     original->transform().rotation());
            copy->transform().SetParent(parent, true);
        } else {
            copy->transform().SetParent(parent, false);
        }
    }
    // Last, so Awake and OnEnable already see the final parent and pose.
    Birth(copy);
    return copy;
}

void World::Destroy(GameObject* go, float delay) {
    if (!go || !go->IsAlive() || go->destroyRequested_) return;
    if (delay > 0) {
        // Held weakly: if the object dies earlier, the entry lapses. Several requests may be
        // pending for one object, and the first to fall due takes effect.
        delayedDestroys_.push_back({WeakRef<GameObject>(go), clock_.time + delay});
        return;
    }
    DestroyNow(go);
}

void World::Destroy(Component* component) {
    if (!component || component->destroyed_ || !component->IsAlive()) return;
    // Its object is on its way out already and takes the component with it.
    if (component->gameObject_ && component->gameObject_->destroyRequested_) return;
    DestroyComponentNow(component);
}

// Can run twice on one component, when it is destroyed by itself and its object follows in the
// same frame.
void World::Retire(Component* c) {
    c->destroyed_ = true;
    c->MarkDead();
    Unregister(c);
    CancelInvoke(c, nullptr);
}

void World::DestroyComponentNow(Component* c) {
    // Marked first: a hook that destroys it again, looks it up or asks for a delayed
    // call finds it gone.
    c->destroyed_ = true;
    CancelInvoke(c, nullptr);
    // Hooks are paired: OnDisable runs only after an OnEnable, and OnDestroy only if Awake ran.
    if (c->enabledCalled_) DisableComponent(c);
    if (c->awoken_) c->OnDestroy();
    Retire(c);
    // An owner may be listed more than once; the later passes in FlushDestroyed simply find
    // nothing left to erase.
    if (GameObject* owner = c->gameObject_; owner && !owner->destroyRequested_)
        ownersOfDeadComponents_.push_back(owner);
}

// Works in passes over the whole subtree: mark, disable, OnDestroy, retire. Every OnDisable pass
// is thus over before the first OnDestroy, and the objects are marked dead only after the hooks.
void World::DestroyNow(GameObject* root) {
    if (root->destroyRequested_) return;
    ScratchList subtree(scratchLists_);
    std::vector<GameObject*>& order = subtree.value;
    CollectSubtree(root, order, false);
    // Marked first: finds skip them, a second Destroy from a hook does nothing and no
    // delayed call is pending or accepted while the hooks run.
    for (GameObject* go : order) {
        go->destroyRequested_ = true;
        for (auto& c : go->components_) CancelInvoke(c.get(), nullptr);
    }
    // Index loops: a hook may add components (they are retired below with the rest).
    for (GameObject* go : order)
        for (size_t i = 0; i < go->components_.size(); ++i)
            if (Component* c = go->components_[i].get(); c->enabledCalled_) DisableComponent(c);
    for (GameObject* go : order)
        for (size_t i = 0; i < go->components_.size(); ++i)
            if (Component* c = go->components_[i].get(); !c->destroyed_ && c->awoken_) {
                c->destroyed_ = true;
                c->OnDestroy();
            }
    for (GameObject* go : order) {
        for (auto& c : go->components_) Retire(c.get());
        // Out of a parent that lives on (the root, or a child a hook moved away), so no
        // live transform keeps a pointer to memory freed at the end of the frame.
        if (Transform* parent = go->transform().parent();
            parent && !parent->gameObject()->destroyRequested_)
            go->transform().Detach();
        go->MarkDead();
        ++deadObjects_;
    }
}

// "Root/Arm/Hand" splits into the root name "Root" and the rest "Arm/Hand", which Transform::Find
// resolves. Without a slash the whole text is the root name. An inactive match does not end the
// search, so a later root of the same name can still be returned.
GameObject* World::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (auto& o : objects_) {
        GameObject* go = o.get();
        if (!go->IsAlive() || go->destroyRequested_ || !go->born_ || go->transform().parent())
            continue;
        if (go->name() != rootName) continue;
        if (slash == std::string_view::npos) {
            if (go->activeInHierarchy()) return go;
            continue;
        }
        if (Transform* t = go->transform().Find(path.substr(slash + 1));
            t && t->gameObject()->activeInHierarchy())
            return t->gameObject();
    }
    return nullptr;
}

// Returns a snapshot, so callers can destroy roots while looping over it. A root that a hook has
// destroyed meanwhile is still in memory, and DestroyNow returns at once for it.
std::vector<GameObject*> World::Roots() const {
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (o->IsAlive() && !o->destroyRequested_ && o->born_ && !o->transform().parent())
            roots.push_back(o.get());
    return roots;
}

size_t World::ObjectCount() const {
    size_t n = 0;
    ForEachLive([&](GameObject*) { ++n; });
    return n;
}

void World::ActivateScene(std::string_view sceneName, const std::vector<GameObject*>& roots,
                          const std::function<void()>& beforeBirth) {
    // Roots() lists born objects only, so the new unborn roots are left alone here.
    for (GameObject* root : Roots())
        if (!root->dontDestroyOnLoad_) DestroyNow(root);
    if (beforeBirth) beforeBirth();
    for (GameObject* root : roots)
        if (root && root->IsAlive()) Birth(root);
    // Set after the births, so hooks run by them still read the previous scene name.
    activeScene_ = std::string(sceneName);
}

bool World::LoadScene(std::string_view sceneName) {
    for (GameObject* root : Roots())
        if (!root->dontDestroyOnLoad_) DestroyNow(root);
    // The old roots are already gone when the loader is asked. On failure the surviving objects
    // and the old scene name remain.
    if (!sceneLoader_ || !sceneLoader_(*this, sceneName)) {
        Debug::LogError("LoadScene: no scene named " + std::string(sceneName));
        return false;
    }
    activeScene_ = std::string(sceneName);
    return true;
}

void World::BroadcastApplicationFocus(bool hasFocus) {
    size_t n = updateList_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = updateList_[i]; c && c->enabledCalled_) c->OnApplicationFocus(hasFocus);
}

void World::BroadcastApplicationQuit() {
    size_t n = updateList_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = updateList_[i]; c && c->enabledCalled_) c->OnApplicationQuit();
}

// Start runs in whichever of RunFixedUpdate and RunUpdate reaches the component first.
void World::RunFixedUpdate() {
    size_t n = updateList_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updateList_[i];
        if (!c || !c->enabledCalled_) continue;
        if (!c->started_) {
            c->started_ = true;
            c->Start();
            // Start may have disabled or destroyed the component. Reading `c` is still valid then,
            // because its memory lasts until FlushDestroyed; a destroyed one has a null slot.
            if (!c->enabledCalled_ || updateList_[i] != c) continue;
        }
        c->FixedUpdate();
    }
}

void World::RunUpdate() {
    size_t n = updateList_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updateList_[i];
        if (!c || !c->enabledCalled_) continue;
        if (!c->started_) {
            c->started_ = true;
            c->Start();
            if (!c->enabledCalled_ || updateList_[i] != c) continue;
        }
        c->Update();
    }
}

void World::RunLateUpdate() {
    size_t n = updateList_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updateList_[i];
        // Start is not called here, so a component enabled after this frame's RunUpdate had passed
        // it gets no LateUpdate until it has started.
        if (!c || !c->enabledCalled_ || !c->started_) continue;
        c->LateUpdate();
    }
}

void World::AddInvoke(Component* owner, const MethodKey& key, InvokeThunk thunk, float delay,
                      float repeat) {
    // A destroyed component has no future calls; a hook of its own may still try.
    if (!owner || owner->destroyed_ || !owner->IsAlive() || owner->gameObject_->destroyRequested_)
        return;
    // A negative delay counts as zero, and a repeat of zero or less means a single call. The
    // shared token can be read even after the owner is freed, unlike the raw pointer.
    invokes_.push_back({owner, owner->lifeToken(), key, thunk, clock_.time + std::max(0.0f, delay),
                        repeat, false});
}

// A null key cancels all calls of the owner. Entries are only flagged, since RunInvokes may be
// walking the list at this moment.
void World::CancelInvoke(const Component* owner, const MethodKey* key) {
    for (auto& inv : invokes_)
        if (!inv.cancelled && inv.owner == owner && (!key || inv.key == *key)) {
            inv.cancelled = true;
            invokesCancelled_ = true;
        }
}

bool World::IsInvoking(const Component* owner, const MethodKey& key) const {
    for (auto& inv : invokes_)
        if (!inv.cancelled && inv.owner == owner && inv.key == key && inv.token->alive) return true;
    return false;
}

void World::RunInvokes() {
    double now = clock_.time;
    // Index loop: a call may schedule more calls (they wait for their own due time).
    for (size_t i = 0; i < invokes_.size(); ++i) {
        if (invokes_[i].cancelled || !invokes_[i].token->alive) {
            invokes_[i].cancelled = true;
            invokesCancelled_ = true;
            continue;
        }
        if (invokes_[i].due > now) continue;
        // A copy: the call may add invocations and move the list.
        Invocation inv = invokes_[i];
        // The stored entry is updated before the call, so a CancelInvoke made inside it sticks.
        // The next due time counts from the old one, not from now, which avoids drift: due 1.0
        // with repeat 0.5, run at 1.6, becomes 1.5 and is called again in the next pass, as an
        // entry runs at most once per pass.
        if (inv.repeat > 0) {
            invokes_[i].due += inv.repeat;
        } else {
            invokes_[i].cancelled = true;
            invokesCancelled_ = true;
        }
        inv.thunk(inv.owner, inv.key);
    }
    if (invokesCancelled_) {
        invokesCancelled_ = false;
        std::erase_if(invokes_, [](const Invocation& inv) { return inv.cancelled; });
    }
}

// Delayed destruction comes first, so whatever falls due now is also freed in this flush.
void World::FlushDestroyed() {
    if (!delayedDestroys_.empty()) {
        double now = clock_.time;
        // Index loop with copies: a destroy hook may ask for more delayed destruction.
        for (size_t i = 0; i < delayedDestroys_.size(); ++i) {
            if (delayedDestroys_[i].due > now) continue;
            WeakRef<GameObject> target = delayedDestroys_[i].target;
            delayedDestroys_[i].target.Reset();
            // A negative due time marks the entry as handled; the erase after the loop removes it
            // along with those whose target has died.
            delayedDestroys_[i].due = -1;
            if (GameObject* go = target.Get()) Destroy(go);
        }
        std::erase_if(delayedDestroys_,
                      [](const DelayedDestroy& d) { return d.due < 0 || !d.target; });
    }
    // Components destroyed on objects that live on.
    for (GameObject* owner : ownersOfDeadComponents_) {
        if (owner->destroyRequested_) continue;  // freed whole below
        std::erase_if(owner->components_,
                      [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
    }
    ownersOfDeadComponents_.clear();
    if (deadObjects_ > 0) {
        deadObjects_ = 0;
        std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->IsAlive(); });
    }
    if (invokesCancelled_) {
        invokesCancelled_ = false;
        std::erase_if(invokes_, [](const Invocation& inv) { return inv.cancelled; });
    }
    if (updateHoles_ > 0) {
        updateHoles_ = 0;
        size_t kept = 0;
        // Compacts in place and keeps the order: [A, null, B, null, C] becomes [A, B, C] with
        // indices 0, 1 and 2. The write position never passes the read position, and freed
        // components were set to null by Retire, so none is touched here.
        for (Component* c : updateList_) {
            if (!c) continue;
            c->updateIndex_ = static_cast<int>(kept);
            updateList_[kept++] = c;
        }
        updateList_.resize(kept);
    }
}

}  // namespace engine
