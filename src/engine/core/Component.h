#pragma once
#include <concepts>
#include <cstring>
#include <string>
#include <typeinfo>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class GameObject;
class World;
class Collider;
class CloneMap;
struct Collision;

// Behaviour attached to a game object. The world calls the lifecycle hooks:
// Awake once the object is first active, OnEnable/OnDisable as it turns on and off,
// Start before its first Update, then FixedUpdate, Update and LateUpdate each frame.
// Destroying runs OnDisable and OnDestroy at once and the component reads as dead to
// everyone from then on; its memory is released at the end of the frame.
class Component : public Object {
public:
    Component() = default;
    // Copying (for Instantiate) keeps designer values; the copy belongs to no object yet.
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    // The app went to the background (false) or came back (true).
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    // The app is about to quit.
    virtual void OnApplicationQuit() {}
    // Called on a copy made by Instantiate once the whole tree is copied and before its
    // Awake. Registered reference fields are already redirected into the copy; a
    // component that keeps other pointers or references into its own tree (raw
    // pointers, unregistered WeakRefs, caches) points them at the copy here.
    virtual void OnCloned(const CloneMap& /*map*/) {}

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Delayed call of one of `self`'s own methods, in scaled game time, cancelled when
    // `self` is destroyed. Written Invoke(this, &MyType::Method, 0.5f): the method must
    // belong to self's class (or a base), so a method of another class does not compile.
    template <class Self, class T>
    requires std::derived_from<Self, T> && std::derived_from<Self, Component>
    void Invoke(Self* self, void (T::*method)(), float seconds);
    template <class Self, class T>
    requires std::derived_from<Self, T> && std::derived_from<Self, Component>
    void InvokeRepeating(Self* self, void (T::*method)(), float seconds, float repeatRate);
    template <class Self, class T>
    requires std::derived_from<Self, T> && std::derived_from<Self, Component>
    void CancelInvoke(Self* self, void (T::*method)());
    // Cancels every pending delayed call of this component.
    void CancelInvoke();
    template <class Self, class T>
    requires std::derived_from<Self, T> && std::derived_from<Self, Component>
    bool IsInvoking(const Self* self, void (T::*method)()) const;

    // The registered type name (for prefabs, logs and overrides).
    std::string TypeName() const;

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool destroyed_ = false;
    int updateIndex_ = -1;  // slot in the world's update list, -1 when not listed
};

// A type's name as written in C++ ("game::Player"), for messages about unregistered types.
std::string ReadableTypeName(const std::type_info& type);

// Identifies a member function for Invoke/CancelInvoke without allocating.
struct MethodKey {
    alignas(void*) unsigned char bytes[2 * sizeof(void*)] = {};
    template <class T>
    static MethodKey Of(void (T::*method)()) {
        static_assert(sizeof(method) <= sizeof(bytes));
        MethodKey key;
        std::memcpy(key.bytes, &method, sizeof(method));
        return key;
    }
    bool operator==(const MethodKey& o) const {
        return std::memcmp(bytes, o.bytes, sizeof(bytes)) == 0;
    }
};

}  // namespace engine
