#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World* world, std::string name)
    : world_(world), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool was = activeInHierarchy();
    activeSelf_ = active;
    RefreshActivation(was);
}

void GameObject::OnParentChanged() {
    // The new parent may switch this subtree on or off; bring every component in line.
    if (!born_ || destroyRequested_) return;
    auto walk = [&](auto& self, GameObject* go) -> void {
        if (go->activeInHierarchy()) {
            world_->AwakeAndEnable(go);
        } else {
            for (auto& c : go->components_)
                if (c->enabledCalled_) world_->DisableComponent(c.get());
        }
        std::vector<Transform*> children = go->transform_.children();
        for (Transform* child : children) self(self, child->gameObject());
    };
    walk(walk, this);
}

void GameObject::RefreshActivation(bool wasActive) {
    if (!born_ || destroyRequested_) return;
    bool now = activeInHierarchy();
    if (now == wasActive) return;
    // Walk the subtree; children that are themselves inactive stay untouched.
    auto walk = [&](auto& self, GameObject* go) -> void {
        if (go != this && !go->activeSelf_) return;
        if (now) {
            world_->AwakeAndEnable(go);
        } else {
            for (auto& c : go->components_)
                if (c->enabledCalled_) world_->DisableComponent(c.get());
        }
        // Copy: a hook may reparent children.
        std::vector<Transform*> children = go->transform_.children();
        for (Transform* child : children) self(self, child->gameObject());
    };
    walk(walk, this);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    if (born_) {
        world_->Register(c);
        if (activeInHierarchy()) world_->AwakeAndEnable(this);
    }
    return c;
}

}  // namespace engine
