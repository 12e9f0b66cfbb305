#pragma once
#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

struct ComponentType;

// Which object of a copied tree became which object of the copy. Instantiate hands it
// to the registered reference fields and to Component::OnCloned, so that references
// into the original tree can be pointed at the copy. References to objects outside the
// copied tree are left as they are.
class CloneMap {
public:
    // The copy of `original`, or nullptr when it was not part of the copied tree.
    Object* CopyOf(const Object* original) const {
        auto it = std::lower_bound(pairs_.begin(), pairs_.end(), original,
                                   [](const Pair& p, const Object* o) { return p.first < o; });
        return it != pairs_.end() && it->first == original ? it->second : nullptr;
    }

    // `original` redirected into the copy when it was part of the copied tree,
    // otherwise `original` itself. Works for game objects, components and transforms.
    template <class T>
    T* Remap(T* original) const {
        if (!original) return nullptr;
        if constexpr (std::is_same_v<std::remove_const_t<T>, Transform>) {
            auto* copy = static_cast<GameObject*>(CopyOf(original->gameObject()));
            return copy ? &copy->transform() : original;
        } else {
            Object* copy = CopyOf(original);
            return copy ? static_cast<T*>(copy) : original;
        }
    }

private:
    friend class World;
    using Pair = std::pair<const Object*, Object*>;
    void clear() {
        pairs_.clear();
        components_.clear();
    }
    void Add(const Object* original, Object* copy) { pairs_.emplace_back(original, copy); }
    void AddComponent(Component* copy, const ComponentType* type) {
        components_.emplace_back(copy, type);
    }
    void Seal() { std::sort(pairs_.begin(), pairs_.end()); }
    const std::vector<std::pair<Component*, const ComponentType*>>& components() const {
        return components_;
    }
    std::vector<Pair> pairs_;
    std::vector<std::pair<Component*, const ComponentType*>>
        components_;  // the copies, in copy order
};

}  // namespace engine
