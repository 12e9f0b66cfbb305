#include "engine/core/World.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Service.h"

namespace engine {

World* CurrentWorld() { return Service<World>::Get(); }

World::World() {
    invokes_.reserve(64);
    updateList_.reserve(1024);
    pendingDestroy_.reserve(64);
    delayedDestroys_.reserve(64);
}

World::~World() {
    for (auto& o : objects_)
        if (o->IsAlive() && !o->transform().parent()) DestroyNow(o.get());
    invokes_.clear();
    objects_.clear();
    deadComponents_.clear();
}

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

void World::Register(Component* c) { updateList_.push_back(c); }

void World::Birth(GameObject* root) {
    if (!root || root->born_) return;
    // Register first, so the update order is the depth-first creation order.
    std::vector<GameObject*> order;
    auto collect = [&](auto& self, GameObject* go) -> void {
        if (go->born_) return;
        go->born_ = true;
        order.push_back(go);
        for (auto& c : go->components_) Register(c.get());
        for (Transform* child : go->transform().children()) self(self, child->gameObject());
    };
    collect(collect, root);
    for (GameObject* go : order)
        if (!go->destroyRequested_ && go->activeInHierarchy()) AwakeAndEnable(go);
}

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
        if (c->enabled_ && !c->enabledCalled_ && !c->destroyed_) EnableComponent(c);
    }
}

void World::EnableComponent(Component* c) {
    c->enabledCalled_ = true;
    c->OnEnable();
}

void World::DisableComponent(Component* c) {
    c->enabledCalled_ = false;
    c->OnDisable();
}

GameObject* World::CloneTree(const GameObject* src, Transform* parent,
                             std::vector<std::pair<const Object*, Object*>>& map) {
    GameObject* copy = CreateObject(src->name(), parent);
    copy->layer_ = src->layer_;
    copy->tag_ = src->tag_;
    copy->activeSelf_ = src->activeSelf_;
    copy->transform().localPosition_ = src->transform().localPosition();
    copy->transform().localRotation_ = src->transform().localRotation();
    copy->transform().localScale_ = src->transform().localScale();
    copy->transform().MarkDirty();
    map.emplace_back(src, copy);
    auto& registry = ComponentRegistry::Instance();
    for (auto& c : src->components()) {
        if (c->destroyed_) continue;
        const Component& original = *c;
        const ComponentType* type = registry.Find(typeid(original));
        if (!type || !type->clone) {
            Debug::LogError("Instantiate: cannot copy component " + c->TypeName() + " of " + src->name());
            continue;
        }
        std::unique_ptr<Component> clone = type->clone(*c);
        clone->gameObject_ = copy;
        map.emplace_back(c.get(), clone.get());
        copy->components_.push_back(std::move(clone));
    }
    for (Transform* child : src->transform().children())
        if (!child->gameObject()->destroyRequested_) CloneTree(child->gameObject(), &copy->transform(), map);
    return copy;
}

GameObject* World::CloneUnborn(const GameObject* original, Transform* parent) {
    if (!original) return nullptr;
    std::vector<std::pair<const Object*, Object*>> pairs;
    GameObject* copy = CloneTree(original, nullptr, pairs);
    std::unordered_map<const Object*, Object*> lookup(pairs.begin(), pairs.end());
    ObjectRemapper remap = [&](const Object* o) -> Object* {
        auto it = lookup.find(o);
        return it == lookup.end() ? const_cast<Object*>(o) : it->second;
    };
    auto& registry = ComponentRegistry::Instance();
    for (auto& [from, to] : pairs) {
        auto* c = dynamic_cast<Component*>(to);
        if (!c) continue;
        const Component& copy = *c;
        const ComponentType* type = registry.Find(typeid(copy));
        for (auto& f : type->fields)
            if (f.isReference && f.remap) f.remap(*c, remap);
    }
    if (parent) copy->transform().SetParent(parent, false);
    return copy;
}

GameObject* World::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    GameObject* copy = CloneUnborn(original, nullptr);
    if (!copy) return nullptr;
    if (parent) {
        if (worldPositionStays) {
            copy->transform().SetPositionAndRotation(original->transform().position(),
                                                     original->transform().rotation());
            copy->transform().SetParent(parent, true);
        } else {
            copy->transform().SetParent(parent, false);
        }
    }
    Birth(copy);
    return copy;
}

void World::Destroy(GameObject* go, float delay) {
    if (!go || !go->IsAlive() || go->destroyRequested_) return;
    if (delay > 0) {
        delayedDestroys_.push_back({WeakRef<GameObject>(go), clock_.time + delay});
        return;
    }
    if (std::find(pendingDestroy_.begin(), pendingDestroy_.end(), go) == pendingDestroy_.end())
        pendingDestroy_.push_back(go);
}

void World::Destroy(Component* component) {
    if (!component || component->destroyed_) return;
    DestroyComponentNow(component);
}

void World::DestroyImmediate(GameObject* go) {
    if (!go || !go->IsAlive() || go->destroyRequested_) return;
    DestroyNow(go);
}

void World::DestroyComponentNow(Component* c) {
    if (c->enabledCalled_) DisableComponent(c);
    if (c->awoken_) c->OnDestroy();
    c->destroyed_ = true;
    ++pendingComponentRemovals_;
    CancelInvoke(c, nullptr);
    auto it = std::find(updateList_.begin(), updateList_.end(), c);
    if (it != updateList_.end()) *it = nullptr;
}

void World::DestroyNow(GameObject* root) {
    std::vector<GameObject*> order;
    auto collect = [&](auto& self, GameObject* go) -> void {
        if (go->destroyRequested_) return;
        go->destroyRequested_ = true;
        order.push_back(go);
        for (Transform* child : go->transform().children()) self(self, child->gameObject());
    };
    collect(collect, root);
    for (GameObject* go : order)
        for (auto& c : go->components_)
            if (c->enabledCalled_) DisableComponent(c.get());
    for (GameObject* go : order) {
        for (auto& c : go->components_) {
            if (c->destroyed_) continue;
            if (c->awoken_) c->OnDestroy();
            c->destroyed_ = true;
            c->MarkDead();
            CancelInvoke(c.get(), nullptr);
            auto it = std::find(updateList_.begin(), updateList_.end(), c.get());
            if (it != updateList_.end()) *it = nullptr;
        }
        go->MarkDead();
    }
    root->transform().Detach();
}

GameObject* World::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (auto& o : objects_) {
        GameObject* go = o.get();
        if (!go->IsAlive() || go->destroyRequested_ || !go->born_ || go->transform().parent()) continue;
        if (go->name() != rootName) continue;
        if (slash == std::string_view::npos) {
            if (go->activeInHierarchy()) return go;
            continue;
        }
        if (Transform* t = go->transform().Find(path.substr(slash + 1)); t && t->gameObject()->activeInHierarchy())
            return t->gameObject();
    }
    return nullptr;
}

std::vector<GameObject*> World::Roots() const {
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (o->IsAlive() && !o->destroyRequested_ && o->born_ && !o->transform().parent()) roots.push_back(o.get());
    return roots;
}

size_t World::ObjectCount() const {
    size_t n = 0;
    ForEachLive([&](GameObject*) { ++n; });
    return n;
}

bool World::LoadScene(std::string_view sceneName) {
    for (GameObject* root : Roots())
        if (!root->dontDestroyOnLoad_) DestroyNow(root);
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

void World::RunFixedUpdate() {
    size_t n = updateList_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updateList_[i];
        if (!c || !c->enabledCalled_) continue;
        if (!c->started_) {
            c->started_ = true;
            c->Start();
            if (!c->enabledCalled_) continue;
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
        if (!c || !c->enabledCalled_ || !c->started_) continue;
        c->LateUpdate();
    }
}

void World::AddInvoke(Component* owner, const MethodKey& key, InvokeThunk thunk, float delay, float repeat) {
    invokes_.push_back({owner, owner->lifeToken(), key, thunk, clock_.time + std::max(0.0f, delay), repeat, false});
}

void World::CancelInvoke(const Component* owner, const MethodKey* key) {
    for (auto& inv : invokes_)
        if (inv.owner == owner && (!key || inv.key == *key)) inv.cancelled = true;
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
            continue;
        }
        if (invokes_[i].due > now) continue;
        Invocation inv = invokes_[i];
        if (inv.repeat > 0)
            invokes_[i].due += inv.repeat;
        else
            invokes_[i].cancelled = true;
        inv.thunk(inv.owner, inv.key);
    }
    std::erase_if(invokes_, [](const Invocation& inv) { return inv.cancelled; });
}

void World::FlushDestroyed() {
    double now = clock_.time;
    for (size_t i = 0; i < delayedDestroys_.size();) {
        if (delayedDestroys_[i].due <= now) {
            if (GameObject* go = delayedDestroys_[i].target.Get()) Destroy(go);
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    // Destroy hooks may ask for more destruction; loop until quiet.
    while (!pendingDestroy_.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(pendingDestroy_);
        for (GameObject* go : batch)
            if (go->IsAlive() && !go->destroyRequested_) DestroyNow(go);
    }
    if (pendingComponentRemovals_ > 0) {
        pendingComponentRemovals_ = 0;
        for (auto& o : objects_) {
            if (!o->IsAlive()) continue;
            for (auto& c : o->components_)
                if (c->destroyed_) {
                    c->MarkDead();
                    deadComponents_.push_back(std::move(c));
                }
            std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return !c; });
        }
    }
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->IsAlive(); });
    std::erase(updateList_, nullptr);
    deadComponents_.clear();
}

}  // namespace engine
