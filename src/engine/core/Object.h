#pragma once
#include <memory>
#include <type_traits>

namespace engine {

// Shared between an object and the references to it; cleared when the object dies,
// so a reference reads as empty instead of dangling.
struct LifeToken {
    bool alive = true;
};

// Base of everything the scene owns (game objects and components).
class Object {
public:
    Object() : token_(std::make_shared<LifeToken>()) {}
    // A copy is a new object with a life of its own.
    Object(const Object&) : token_(std::make_shared<LifeToken>()) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { token_->alive = false; }

    const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }
    // False once the object has been destroyed (it may still be in memory until the
    // end of the frame).
    bool IsAlive() const { return token_->alive; }

protected:
    void MarkDead() { token_->alive = false; }

private:
    std::shared_ptr<LifeToken> token_;
};

class Transform;
const std::shared_ptr<LifeToken>& LifeTokenOf(const Transform* t);
inline const std::shared_ptr<LifeToken>& LifeTokenOf(const Object* o) {
    return o->lifeToken();
}

// A non-owning reference that reads as empty once its target is destroyed.
template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* target) { Reset(target); }

    void Reset(T* target = nullptr) {
        ptr_ = target;
        token_ = target ? LifeTokenOf(target) : nullptr;
    }
    T* Get() const { return (token_ && token_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const WeakRef& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }

    // The raw pointer even when dead; only for identity checks during cloning.
    T* Unchecked() const { return ptr_; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
};

}  // namespace engine
