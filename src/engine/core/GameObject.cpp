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
    world_->SyncActivation(this);
}

void GameObject::RefreshActivation(bool wasActive) {
    if (!born_ || destroyRequested_) return;
    if (activeInHierarchy() == wasActive) return;
    world_->SyncActivation(this);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    if (destroyRequested_) {
        // Added by a destroy hook: it goes with its object and never runs.
        Debug::LogWarning("AddComponent on \"" + name_ +
                          "\", which is being destroyed: the component never runs");
        world_->Retire(c);
        return c;
    }
    if (born_) {
        world_->Register(c);
        if (activeInHierarchy()) world_->AwakeAndEnable(this);
    }
    return c;
}

}  // namespace engine
