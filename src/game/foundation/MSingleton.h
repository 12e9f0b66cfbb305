#pragma once
#include <string>

#include "game/foundation/EngineTypes.h"
#include "game/foundation/TypeName.h"

namespace game {

// Base of every manager: the first component of T to be created registers itself
// and is reachable everywhere through Instance(). Later ones work as ordinary
// components. A registered instance that has been destroyed (its world is gone)
// counts as none, so a new one can take its place.
template <class T>
class MSingleton : public Component {
public:
    static T* Instance() {
        if (T* live = _Instance.Get()) return live;
        Debug::LogWarning(
            ReadableTypeName(typeid(T)) +
            " forget addComponent ? /// get _instance before this.awake? /// forge base.awake ? ");
        return nullptr;
    }
    // The registered instance without the warning, for code that may run before it exists.
    static T* InstanceOrNull() { return _Instance.Get(); }

    // Subclasses that extend the creation step call this first.
    void Awake() override {
        if (!_Instance) _Instance = WeakRef<T>(static_cast<T*>(this));
    }

protected:
    static inline WeakRef<T> _Instance;
};

}  // namespace game
