#pragma once
#include <cstring>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class GameObject;
class World;
class Collider;
struct Collision;

// Behaviour attached to a game object. The world calls the lifecycle hooks:
// Awake once the object is first active, OnEnable/OnDisable as it turns on and off,
// Start before its first Update, then FixedUpdate, Update and LateUpdate each frame,
// and OnDestroy at the end of the frame it was destroyed in.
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

    GameObject* gameObject() const { return gameObject_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Delayed call of one of this component's own methods, in scaled game time.
    template <class T>
    void Invoke(void (T::*method)(), float seconds);
    template <class T>
    void InvokeRepeating(void (T::*method)(), float seconds, float repeatRate);
    template <class T>
    void CancelInvoke(void (T::*method)());
    void CancelInvoke();
    template <class T>
    bool IsInvoking(void (T::*method)()) const;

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
};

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
    bool operator==(const MethodKey& o) const { return std::memcmp(bytes, o.bytes, sizeof(bytes)) == 0; }
};

}  // namespace engine
